# cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

include(GNUInstallDirs)
set(program_dir "${PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/ripple")
foreach(file "${program_dir}/ripple" "${program_dir}/backdrop.bmp"
             "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/ripple.desktop"
             "${PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/ripple.svg")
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

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} "${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/ripple.desktop"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
else()
  message(FATAL_ERROR "desktop-file-validate is not installed (Debian package desktop-file-utils)")
endif()
message(STATUS "install layout is complete")
