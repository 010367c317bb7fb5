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
             "${PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/ripple"
             "${PREFIX}/${CMAKE_INSTALL_DATADIR}/xscreensaver/config/ripple.xml")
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

# Outside /usr the launcher's directory may well not be on PATH: the menu
# entry names it in full.
ripple_validate_desktop_entry("${entry}")
ripple_require_default_viewer_kept("${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications" "${PREFIX}-viewers")
ripple_desktop_command("${entry}" command)
if(NOT command STREQUAL launcher)
  message(FATAL_ERROR "the desktop entry runs '${command}', not the launcher ${launcher}")
endif()
# The screen saver's settings file, named after the program as the daemon's
# settings dialog looks it up, offers the options the program takes.
file(READ "${PREFIX}/${CMAKE_INSTALL_DATADIR}/xscreensaver/config/ripple.xml" settings)
foreach(pattern "<screensaver name=\"ripple\" _label=\"[^\"]+\">" "<command arg=\"--root\"/>"
                "arg-set=\"--mode 640x400\"" "arg-set=\"--mode 800x600\"" "arg=\"--duration %\""
                "default=\"120\"" "arg-set=\"--fps\"" "<file id=\"picture\"[^>]* arg=\"--picture %\"" "<_description>")
  if(NOT settings MATCHES "${pattern}")
    message(FATAL_ERROR "the screen saver's settings file has no ${pattern}")
  endif()
endforeach()
message(STATUS "install layout is complete")
