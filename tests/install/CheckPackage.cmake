# cmake -DBUILD_DIR=... -DWORK_DIR=... -DCPACK=... -DVERSION=... -P CheckPackage.cmake
# Builds the Debian package, unpacks it into a scratch root as dpkg would
# install it, and checks what a user of the package gets.
include(${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: ${status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(require condition_text)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${condition_text}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
run(${CPACK} --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${WORK_DIR}/out")
run(dpkg --print-architecture)
string(STRIP "${out}" arch)
set(deb "${WORK_DIR}/out/ripple_${VERSION}_${arch}.deb")
require("no package ${deb}" EXISTS "${deb}")

# The control fields, the dependencies found from the binaries among them.
foreach(field_value "Package=ripple" "Version=${VERSION}" "Architecture=${arch}")
  string(REGEX MATCH "^[^=]+" field "${field_value}")
  string(REGEX REPLACE "^[^=]+=" "" expected "${field_value}")
  run(dpkg-deb --field "${deb}" ${field})
  string(STRIP "${out}" value)
  require("${field}: '${value}', not '${expected}'" value STREQUAL expected)
endforeach()
run(dpkg-deb --field "${deb}" Depends)
foreach(library libc6 libqt6core6 libqt6gui6 libqt6widgets6)
  require("Depends does not name ${library}: ${out}" out MATCHES "(^|, )${library} \\(>= [^)]+\\)")
endforeach()

# The screen saver runs under the daemon, which the desktop may not have.
run(dpkg-deb --field "${deb}" Suggests)
require("Suggests does not name xscreensaver: ${out}" out MATCHES "(^|, )xscreensaver($|[ ,\n])")

# Everything belongs to root, directories and the program are 755, the rest 644.
run(dpkg-deb --contents "${deb}")
string(REPLACE "\n" ";" entries "${out}")
foreach(entry IN LISTS entries)
  if(entry STREQUAL "")
    continue()
  endif()
  string(REGEX MATCH "^([-dl][rwx-]+) ([^ ]+) +[0-9]+ [^ ]+ [^ ]+ \\./(.*)$" parsed "${entry}")
  require("unreadable listing line: ${entry}" parsed)
  set(mode "${CMAKE_MATCH_1}")
  set(owner "${CMAKE_MATCH_2}")
  set(path "${CMAKE_MATCH_3}")
  require("${path} belongs to ${owner}" owner STREQUAL "root/root")
  if(mode MATCHES "^d" OR path STREQUAL "usr/libexec/ripple/ripple" OR path STREQUAL "usr/libexec/xscreensaver/ripple-saver"
     OR path STREQUAL "usr/bin/ripple-render")
    require("${path} has mode ${mode}" mode STREQUAL "drwxr-xr-x" OR mode STREQUAL "-rwxr-xr-x")
  elseif(NOT mode MATCHES "^l")
    require("${path} has mode ${mode}" mode STREQUAL "-rw-r--r--")
  endif()
endforeach()

set(root "${WORK_DIR}/root")
run(dpkg -x "${deb}" "${root}")
set(icons "${root}/usr/share/icons/hicolor")
foreach(file usr/libexec/ripple/ripple usr/libexec/ripple/backdrop.bmp
             usr/libexec/xscreensaver/ripple-saver usr/share/xscreensaver/config/ripple-saver.xml
             usr/share/applications/ripple.desktop usr/share/metainfo/invalid.ripple.ripple.metainfo.xml
             usr/share/icons/hicolor/scalable/apps/ripple.svg
             usr/share/man/man6/ripple.6.gz usr/share/doc/ripple/copyright usr/share/doc/ripple/changelog.gz
             usr/bin/ripple-render usr/share/man/man1/ripple-render.1.gz)
  require("not in the package: /${file}" EXISTS "${root}/${file}")
endforeach()
# The screen saver is in the daemon's own folder under a name of its own:
# the daemon runs the first program of the command's name in that folder or
# on PATH, where /usr/bin/ripple is the main program.
require("the daemon's folder holds a program named ripple, the main program's name"
        NOT EXISTS "${root}/usr/libexec/xscreensaver/ripple")
require("the screen saver is on PATH too, which the daemon does not need" NOT EXISTS "${root}/usr/bin/ripple-saver")
foreach(size 16 22 24 32 48 64 128 256)
  require("no ${size}x${size} icon" EXISTS "${icons}/${size}x${size}/apps/ripple.png")
endforeach()

# The launcher is a relative link, so it leads to the program wherever the
# root is.
set(launcher "${root}/usr/bin/ripple")
require("/usr/bin/ripple is not a link" IS_SYMLINK "${launcher}")
file(READ_SYMLINK "${launcher}" target)
require("/usr/bin/ripple -> ${target}" target STREQUAL "../libexec/ripple/ripple")

# In /usr the launcher is on PATH, and the menu entry runs it by name.
set(entry "${root}/usr/share/applications/ripple.desktop")
ripple_validate_desktop_entry("${entry}")
ripple_desktop_command("${entry}" command)
require("the desktop entry runs '${command}', not ripple" command STREQUAL "ripple")
# Debian's desktop-file-utils refreshes the desktop database by its trigger on
# /usr/share/applications: the package ships no cache of its own and no
# maintainer script to do it.
require("the package ships a desktop database cache" NOT EXISTS "${root}/usr/share/applications/mimeinfo.cache")
run(dpkg-deb --info "${deb}")
require("the package has maintainer scripts: ${out}" NOT out MATCHES "(preinst|postinst|prerm|postrm)")
ripple_require_default_viewer_kept("${root}/usr/share/applications" "${WORK_DIR}/viewers")

# The AppStream description, its file name and its tie to the desktop entry.
find_program(APPSTREAMCLI appstreamcli)
require("appstreamcli is not installed (Debian package appstream)" APPSTREAMCLI)
run(${APPSTREAMCLI} validate-tree --no-net "${root}")

# Compressed the most (XFL 2), without a file name (no FNAME flag) or a time
# stamp (MTIME 0), so the same sources give the same package.
function(require_debian_gzip file)
  file(READ "${file}" header LIMIT 10 HEX)
  string(SUBSTRING "${header}" 6 2 flags)
  string(SUBSTRING "${header}" 8 8 mtime)
  string(SUBSTRING "${header}" 16 2 xfl)
  math(EXPR name_flag "0x${flags} & 8")
  require("${file} is not gzip" header MATCHES "^1f8b08")
  require("${file} holds its original name" name_flag EQUAL 0)
  require("${file} holds a time stamp" mtime STREQUAL "00000000")
  require("${file} is not compressed the most" xfl STREQUAL "02")
endfunction()

# ripple(6): its sections, the environment it reads and the paths as
# installed.
set(page "${root}/usr/share/man/man6/ripple.6.gz")
require_debian_gzip("${page}")
run(gzip -dc "${page}")
set(manual "${out}")
require("the manual page is not ripple(6) of ${VERSION}" manual MATCHES "^\\.TH RIPPLE 6 [^\n]* \"ripple ${VERSION}\"")
foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "\"EXIT STATUS\"" "\"SEE ALSO\"")
  require("the manual page has no section ${section}" manual MATCHES "\n\\.SH ${section}\n")
endforeach()
string(REGEX MATCH "\n\\.SH \"SEE ALSO\"\n.*" see_also "${manual}")
require("ripple(6) does not point to the exporter" see_also MATCHES "\n\\.BR ripple\\\\-render \\(1\\)")
string(REGEX MATCH "\n\\.SH ENVIRONMENT\n.*\n\\.SH FILES\n" environment "${manual}")
foreach(variable QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE RIPPLE_PRESENTER XDG_DATA_HOME)
  require("the manual page's ENVIRONMENT does not name ${variable}" environment MATCHES "\n\\.B ${variable}\n")
endforeach()
foreach(path /usr/libexec/ripple/backdrop.bmp /usr/bin/ripple /usr/share/applications/ripple.desktop
             /usr/libexec/xscreensaver/ripple-saver /usr/share/xscreensaver/config/ripple-saver.xml)
  require("the manual page's FILES does not name ${path}" manual MATCHES "\n\\.I ${path}\n")
endforeach()
# The user's picture names, in the order the program looks for them.
string(REGEX MATCH "\n\\.SH FILES\n.*\n\\.SH \"EXIT STATUS\"\n" files "${manual}")
string(REGEX MATCHALL "\n\\.I \\$XDG_DATA_HOME/ripple/[^\n]*" names "${files}")
string(REPLACE "\n.I $XDG_DATA_HOME/ripple/" "" names "${names}")
string(JOIN " " names ${names})
require("the manual page's FILES lists the user's pictures as ${names}"
        names STREQUAL "backdrop.bmp backdrop.png backdrop.jpg backdrop.jpeg backdrop.gif")
# As lintian reads them, where man is installed.
function(require_quiet_man_page page)
  find_program(MAN man)
  if(MAN)
    execute_process(COMMAND ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z "${page}"
                    OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE status)
    string(LENGTH "${warnings}" said)
    require("man reports on ${page}: ${warnings}" status EQUAL 0 AND said EQUAL 0)
  endif()
endfunction()
require_quiet_man_page("${page}")

# The exporter on PATH and its page, ripple-render(1): every option its help
# gives is described there, and the picture it takes is named alike.
set(page "${root}/usr/share/man/man1/ripple-render.1.gz")
require_debian_gzip("${page}")
require_quiet_man_page("${page}")
run(gzip -dc "${page}")
set(manual "${out}")
require("the exporter's page is not ripple-render(1) of ${VERSION}"
        manual MATCHES "^\\.TH RIPPLE-RENDER 1 [^\n]* \"ripple ${VERSION}\"")
foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "\"EXIT STATUS\"" "\"SEE ALSO\"")
  require("the exporter's page has no section ${section}" manual MATCHES "\n\\.SH ${section}\n")
endforeach()
string(REGEX MATCH "\n\\.SH OPTIONS\n.*\n\\.SH FILES\n" options "${manual}")
run("${root}/usr/bin/ripple-render" --help)
set(help "${out}")
string(REGEX MATCHALL "--[a-z][a-z-]*" help_options "${help}")
list(REMOVE_DUPLICATES help_options)
foreach(option IN LISTS help_options)
  string(REPLACE "-" "\\\\-" escaped "${option}")
  require("ripple-render(1) has no entry for ${option}"
          options MATCHES "\n\\.TP\n\\.B[IR]? ([^\n]*[ \"])?${escaped}[ \n]")
endforeach()
string(REGEX MATCH "^usage: ripple-render [^\n]*\n( [^\n]*\n)*" synopsis "${help}")
require("ripple-render --help names the picture otherwise than as PICTURE: ${synopsis}"
        synopsis MATCHES " PICTURE\n$")
require("ripple-render(1)'s synopsis does not end in PICTURE" manual MATCHES "\n\\.I PICTURE\n\\.br\n\\.B ripple-render")

# The copyright file in Debian's machine-readable format: the program under
# the MIT licence (Debian's short name Expat) in the words of LICENSE, the
# built-in font under its own.
file(READ "${root}/usr/share/doc/ripple/copyright" copyright)
require("the copyright file is not machine-readable"
        copyright MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n")
require("the copyright file does not put the program under Expat"
        copyright MATCHES "\n\nFiles: \\*\nCopyright: [0-9-]+ Ripple Developers\nLicense: Expat\n")
# A stanza runs to the next empty line.
function(stanza text heading out)
  string(FIND "${text}" "\n\n${heading}\n" at)
  require("the copyright file has no stanza ${heading}" NOT at EQUAL -1)
  string(SUBSTRING "${text}" ${at} -1 rest)
  string(SUBSTRING "${rest}" 2 -1 rest)
  string(FIND "${rest}" "\n\n" end)
  string(SUBSTRING "${rest}" 0 ${end} rest)
  set(${out} "${rest}\n" PARENT_SCOPE)
endfunction()
stanza("${copyright}" "Files: DejaVuSans.ttf" font)
string(FIND "${font}" "\nLicense: bitstream-vera\n" at)
require("the copyright file does not give the font its own licence" NOT at EQUAL -1)
stanza("${copyright}" "Files: *" program)
string(FIND "${program}" "\nLicense: Expat\n" at)
math(EXPR at "${at} + 16")
string(SUBSTRING "${program}" ${at} -1 expat)
# Compared word for word: the two are wrapped differently.
string(REGEX REPLACE "\n \\.\n" "\n" expat "${expat}")
string(REGEX REPLACE "[ \n]+" " " expat "${expat}")
string(STRIP "${expat}" expat)
file(READ "${LICENSE}" license)
string(REGEX REPLACE "[ \n]+" " " license "${license}")
string(FIND "${license}" "${expat}" at)
require("the copyright file's Expat text is not the one in LICENSE" NOT at EQUAL -1)
file(READ "${root}/usr/share/metainfo/invalid.ripple.ripple.metainfo.xml" metainfo)
require("the metainfo's licences are not MIT"
        metainfo MATCHES "<metadata_license>MIT</metadata_license>" AND
        metainfo MATCHES "<project_license>MIT AND Bitstream-Vera</project_license>")

# The metainfo's latest release is the packaged version, and it names the
# programs on PATH.
require("the metainfo's latest release is not ${VERSION}"
        metainfo MATCHES "<releases>[ \n]*<release version=\"${VERSION}\" date=\"[0-9-]+\"")
foreach(binary ripple ripple-render)
  require("the metainfo does not provide ${binary}" metainfo MATCHES "<binary>${binary}</binary>")
endforeach()

# The changelog's latest entry is the packaged version, and every entry is
# one that dpkg reads without a complaint.
set(changelog "${root}/usr/share/doc/ripple/changelog.gz")
require_debian_gzip("${changelog}")
run(gzip -dc "${changelog}")
require("the changelog's latest entry is not ${VERSION}" out MATCHES "^ripple \\(${VERSION}\\) ")
file(WRITE "${WORK_DIR}/changelog" "${out}")
execute_process(COMMAND dpkg-parsechangelog -l "${WORK_DIR}/changelog" --all -S Version
                RESULT_VARIABLE status OUTPUT_VARIABLE versions ERROR_VARIABLE complaints)
string(LENGTH "${complaints}" said)
require("dpkg-parsechangelog: ${status}: ${complaints}" status EQUAL 0 AND said EQUAL 0)
string(REGEX MATCH "^[^\n]*" latest "${versions}")
require("dpkg-parsechangelog reads the latest version as ${latest}" latest STREQUAL VERSION)

# Debian's own package checks (Debian package lintian, which ./dev installs).
find_program(LINTIAN lintian)
require("lintian is not installed" LINTIAN)
# Its scratch files into the test's own folder: it leaves one in TMPDIR.
file(MAKE_DIRECTORY "${WORK_DIR}/lintian")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "TMPDIR=${WORK_DIR}/lintian" ${LINTIAN} --fail-on error,warning "${deb}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
require("lintian: ${out}${err}" status EQUAL 0)
message(STATUS "package layout is complete: ${deb}")
