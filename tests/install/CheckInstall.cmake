# cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
include(${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

include(GNUInstallDirs)
set(program_dir "${PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/ripple")
set(entry "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/ripple.desktop")
foreach(file "${program_dir}/ripple" "${program_dir}/backdrop.bmp" "${entry}"
             "${PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/ripple.svg"
             "${PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps/ripple.png"
             "${PREFIX}/${CMAKE_INSTALL_DATADIR}/metainfo/invalid.ripple.ripple.metainfo.xml"
             "${PREFIX}/${CMAKE_INSTALL_MANDIR}/man6/ripple.6.gz"
             "${PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/ripple-render.1.gz"
             "${PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/ripple-saver"
             "${PREFIX}/${CMAKE_INSTALL_DATADIR}/xscreensaver/config/ripple-saver.xml")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "missing after install: ${file}")
  endif()
endforeach()

# The launcher on PATH is a link to the program, so the program's directory,
# where it finds its picture, is the one holding backdrop.bmp.
set(launcher "${PREFIX}/${CMAKE_INSTALL_BINDIR}/ripple")
if(NOT IS_SYMLINK "${launcher}")
  message(FATAL_ERROR "no launcher link at ${launcher}")
endif()
file(REAL_PATH "${launcher}" resolved)
file(REAL_PATH "${program_dir}/ripple" expected)
if(NOT resolved STREQUAL expected)
  message(FATAL_ERROR "launcher points at ${resolved}, not ${expected}")
endif()

# The program of that name in the prefix's bin/, as a search of PATH finds it.
function(ripple_on_prefix_path name out)
  find_program(found "${name}" PATHS "${PREFIX}/${CMAKE_INSTALL_BINDIR}" NO_DEFAULT_PATH NO_CACHE)
  if(NOT found STREQUAL "${PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}")
    message(FATAL_ERROR "no ${name} on the prefix's PATH, ${PREFIX}/${CMAKE_INSTALL_BINDIR}")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The exporter is on the prefix's PATH, by its own name.
ripple_on_prefix_path(ripple-render exporter)
execute_process(COMMAND "${exporter}" --help RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "^usage: ripple-render ")
  message(FATAL_ERROR "ripple-render --help: status ${status}, said: ${out}${err}")
endif()

# Outside /usr the launcher's directory may well not be on PATH: the menu
# entry names it in full.
ripple_validate_desktop_entry("${entry}")
ripple_require_default_viewer_kept("${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications" "${PREFIX}-viewers")
ripple_desktop_command("${entry}" command)
if(NOT command STREQUAL launcher)
  message(FATAL_ERROR "the desktop entry runs '${command}', not the launcher ${launcher}")
endif()
# The screen saver has a name of its own: the daemon looks for its programs
# in its own folder, /usr/libexec/xscreensaver, and then on PATH, where the
# main program's name is the launcher's. Outside /usr a link beside the
# launcher puts it on PATH.
set(saver "${PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/ripple-saver")
if(EXISTS "${PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/ripple")
  message(FATAL_ERROR "the daemon's folder holds a program named ripple, the main program's name")
endif()
ripple_on_prefix_path(ripple-saver saver_on_path)
file(REAL_PATH "${saver_on_path}" resolved)
file(REAL_PATH "${saver}" expected)
if(NOT resolved STREQUAL expected)
  message(FATAL_ERROR "ripple-saver on PATH is ${resolved}, not ${expected}")
endif()
# Run by that name, it is the screen saver, which needs an X display.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        "${saver_on_path}" --root
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT err STREQUAL "ripple: no X display to draw in: DISPLAY is not set\n")
  message(FATAL_ERROR "ripple-saver --root without a display: status ${status}, said: ${out}${err}")
endif()
# The main program, given the line meant for the screen saver, names the
# installed screen saver.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        "${launcher}" --root
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "the screen saver is ${expected} (" at)
if(NOT status EQUAL 2 OR at EQUAL -1)
  message(FATAL_ERROR "ripple --root: status ${status}, said: ${out}${err}, not naming ${expected}")
endif()

# The screen saver's settings file, named after the program as the daemon's
# settings dialog looks it up, offers the options the program takes.
file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/xscreensaver/config/ripple-saver.xml" settings)
foreach(pattern "<screensaver name=\"ripple-saver\" _label=\"[^\"]+\">" "<command arg=\"--root\"/>"
                "arg-set=\"--mode 640x400\"" "arg-set=\"--mode 800x600\"" "arg=\"--duration %\""
                "default=\"120\"" "arg-set=\"--fps\"" "<file id=\"picture\"[^>]* arg=\"--picture %\"" "<_description>"
                # who wrote it and when, last in the description, as the daemon's own programs say it
                "\n\nWritten by [^\n;]+; [0-9][0-9][0-9][0-9]\\.\n  </_description>")
  if(NOT settings MATCHES "${pattern}")
    message(FATAL_ERROR "the screen saver's settings file has no ${pattern}")
  endif()
endforeach()
message(STATUS "install layout is complete")
