# ripple_desktop_command(ENTRY OUT): the program a desktop entry's Exec= runs,
# decoded as the desktop does it: the entry's string escapes first, then the
# double quotes of the command line and the backslashes inside them, then %%.
# Its one argument must be %f, the file it is opened with.
function(ripple_desktop_command entry out)
  file(STRINGS "${entry}" lines REGEX "^Exec=")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${entry}: ${count} Exec= lines")
  endif()
  if(NOT lines MATCHES " %f$")
    message(FATAL_ERROR "${entry}: the command takes no file (%f): ${lines}")
  endif()
  string(REGEX REPLACE "^Exec=(.*) %f$" "\\1" command "${lines}")
  string(REPLACE "\\\\" "\\" command "${command}")
  if(command MATCHES "^\"(.*)\"$")
    string(REGEX REPLACE "\\\\([\"`$\\\\])" "\\1" command "${CMAKE_MATCH_1}")
  elseif(command MATCHES "[ \t\"'\\\\<>~|&;$*?#()`]")
    message(FATAL_ERROR "${entry}: reserved characters outside quotes in Exec=${command}")
  endif()
  string(REPLACE "%%" "%" command "${command}")
  set(${out} "${command}" PARENT_SCOPE)
endfunction()

# ripple_run_silent(PROGRAM PACKAGE ARGS...): runs the desktop-file-utils
# tool PROGRAM, which must succeed and say nothing.
function(ripple_run_silent program package)
  find_program(tool_${program} ${program})
  if(NOT tool_${program})
    message(FATAL_ERROR "${program} is not installed (Debian package ${package})")
  endif()
  execute_process(COMMAND ${tool_${program}} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${program} ${ARGN}: ${status} ${out}")
  endif()
endfunction()

# ripple_require_default_viewer_kept(APPLICATIONS SCRATCH): installing the
# entry in APPLICATIONS never changes which program opens a picture. GIO
# opens a type with the first program the mimeinfo.cache files name for it,
# the user's own directory first (where a --prefix ~/.local install puts
# ours), and no key of an entry keeps it out of that choice; so the entry
# declares no types and file managers offer it among all the programs under
# "Open with". Here a stand-in viewer of PNG and BMP is the system's, ours is
# the user's own, both refreshed by update-desktop-database as Debian's
# trigger or the user does it: the stand-in stays the default, and GIF,
# which only ours opens, gets none. SCRATCH is made anew for the stand-in.
function(ripple_require_default_viewer_kept applications scratch)
  find_program(tool_gio gio)
  if(NOT tool_gio)
    message(FATAL_ERROR "gio is not installed (Debian package libglib2.0-bin)")
  endif()
  file(REMOVE_RECURSE "${scratch}")
  file(WRITE "${scratch}/system/applications/stand-in-viewer.desktop"
       "[Desktop Entry]\nType=Application\nName=Stand-in Viewer\nExec=true %f\nMimeType=image/png;image/bmp;\n")
  file(MAKE_DIRECTORY "${scratch}/config" "${scratch}/config-dirs")
  ripple_run_silent(update-desktop-database desktop-file-utils "${scratch}/system/applications")
  ripple_run_silent(update-desktop-database desktop-file-utils "${applications}")
  cmake_path(GET applications PARENT_PATH data)
  # GIO passes over an entry whose program it cannot find: the package's
  # entry runs ripple from PATH, so its bin directory goes on PATH.
  cmake_path(GET data PARENT_PATH prefix)
  foreach(type image/png image/bmp image/gif)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_CURRENT_DESKTOP "HOME=${scratch}" "XDG_DATA_HOME=${data}"
              "XDG_DATA_DIRS=${scratch}/system" "XDG_CONFIG_HOME=${scratch}/config"
              "XDG_CONFIG_DIRS=${scratch}/config-dirs" "PATH=${prefix}/bin:$ENV{PATH}" ${tool_gio} mime ${type}
      OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(type STREQUAL "image/gif")
      set(expected "^No default applications for ")
    else()
      set(expected "^Default application for [^\n]*${type}[^\n]*: stand-in-viewer\\.desktop\n")
    endif()
    if(NOT said MATCHES "${expected}")
      message(FATAL_ERROR "installing ${applications} changed the default for ${type}: ${said}")
    endif()
  endforeach()
  file(REMOVE "${applications}/mimeinfo.cache")
endfunction()

# ripple_validate_desktop_entry(ENTRY): desktop-file-validate says nothing.
function(ripple_validate_desktop_entry entry)
  ripple_run_silent(desktop-file-validate desktop-file-utils "${entry}")
endfunction()
