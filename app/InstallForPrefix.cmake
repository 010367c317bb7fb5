# Runs at install time (cmake --install, cpack), when the prefix is known:
# the files whose content or target depends on where the program is
# installed. Set by the caller: RIPPLE_SHARE_DIR (app/share in the sources),
# RIPPLE_STAGING_DIR (a scratch directory in the build tree), RIPPLE_VERSION,
# and the install directories RIPPLE_BINDIR, RIPPLE_PROGRAM_DIR,
# RIPPLE_DATADIR, RIPPLE_MANDIR and RIPPLE_DOCDIR relative to the prefix.

# Compressed as Debian wants them: the most, and without the name and time
# of the uncompressed file, so that the same sources give the same package.
function(ripple_install_gzipped source staging destination)
  get_filename_component(name "${source}" NAME)
  execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${staging}/${name}.gz" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source}: ${status}")
  endif()
  file(INSTALL "${staging}/${name}.gz" DESTINATION "${destination}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# The rest of the install script sees none of the names used here, only
# the list of what was installed.
block(PROPAGATE CMAKE_INSTALL_MANIFEST_FILES)
cmake_path(SET prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "(.)/$" "\\1" prefix "${prefix}")
set(RIPPLE_LAUNCHER "${prefix}/${RIPPLE_BINDIR}/ripple")
set(RIPPLE_PROGRAM_DIR "${prefix}/${RIPPLE_PROGRAM_DIR}")
set(RIPPLE_DESKTOP_ENTRY "${prefix}/${RIPPLE_DATADIR}/applications/ripple.desktop")
# The screen saver sits in the daemon's folder beside the program's own.
cmake_path(GET RIPPLE_PROGRAM_DIR PARENT_PATH libexec)
set(RIPPLE_SAVER_PROGRAM "${libexec}/xscreensaver/ripple-saver")
set(RIPPLE_SAVER_SETTINGS "${prefix}/${RIPPLE_DATADIR}/xscreensaver/config/ripple-saver.xml")
# Two installs running at once (to different places) must not share files.
string(MD5 place "$ENV{DESTDIR}${prefix}")
set(staging "${RIPPLE_STAGING_DIR}/${place}")
file(MAKE_DIRECTORY "${staging}")

# The launcher on PATH is a link to the program, so the program's directory,
# where it finds its picture, is the one holding backdrop.bmp.
set(bindir "$ENV{DESTDIR}${prefix}/${RIPPLE_BINDIR}")
file(MAKE_DIRECTORY "${bindir}")
file(RELATIVE_PATH target "${prefix}/${RIPPLE_BINDIR}" "${RIPPLE_PROGRAM_DIR}/ripple")
file(CREATE_LINK "${target}" "${bindir}/ripple" SYMBOLIC)
message(STATUS "Installing: ${bindir}/ripple -> ${target}")

# The daemon looks for its programs in its own folder, /usr/libexec/xscreensaver,
# and then on PATH: installed anywhere but /usr, the screen saver is found
# through a link beside the launcher.
if(prefix STREQUAL "/usr")
  set(RIPPLE_SAVER_LINK_ENTRY "")
else()
  file(RELATIVE_PATH target "${prefix}/${RIPPLE_BINDIR}" "${RIPPLE_SAVER_PROGRAM}")
  file(CREATE_LINK "${target}" "${bindir}/ripple-saver" SYMBOLIC)
  message(STATUS "Installing: ${bindir}/ripple-saver -> ${target}")
  set(RIPPLE_SAVER_LINK_ENTRY
      ".TP\n.I ${prefix}/${RIPPLE_BINDIR}/ripple-saver\nA link to the screen saver on the search path, where the daemon\nfinds it when this directory is on its\n.BR PATH .\n")
endif()

# Installed in /usr, the launcher is on everyone's PATH; anywhere else the
# menu cannot count on that and names it in full, quoted as desktop entries
# quote: reserved characters inside double quotes, the characters special
# there after a backslash, then every backslash doubled once more for the
# entry's own string escapes, and % doubled for the field codes.
if(prefix STREQUAL "/usr")
  set(RIPPLE_EXEC ripple)
elseif(RIPPLE_LAUNCHER MATCHES "^[A-Za-z0-9/._+-]+$")
  set(RIPPLE_EXEC "${RIPPLE_LAUNCHER}")
else()
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${RIPPLE_LAUNCHER}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(RIPPLE_EXEC "\"${quoted}\"")
endif()
configure_file("${RIPPLE_SHARE_DIR}/ripple.desktop.in" "${staging}/ripple.desktop" @ONLY)
file(INSTALL "${staging}/ripple.desktop" DESTINATION "${prefix}/${RIPPLE_DATADIR}/applications")

configure_file("${RIPPLE_SHARE_DIR}/ripple.6.in" "${staging}/ripple.6" @ONLY)
ripple_install_gzipped("${staging}/ripple.6" "${staging}" "${prefix}/${RIPPLE_MANDIR}/man6")
configure_file("${RIPPLE_SHARE_DIR}/ripple-render.1.in" "${staging}/ripple-render.1" @ONLY)
ripple_install_gzipped("${staging}/ripple-render.1" "${staging}" "${prefix}/${RIPPLE_MANDIR}/man1")
ripple_install_gzipped("${RIPPLE_SHARE_DIR}/changelog" "${staging}" "${prefix}/${RIPPLE_DOCDIR}")
endblock()
