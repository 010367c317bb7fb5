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

# ripple_require_picture_types(ENTRY): the entry declares every picture type
# the program reads, under the names the shared MIME database gives them.
function(ripple_require_picture_types entry)
  # Read whole: file(STRINGS) would escape the list's semicolons.
  file(READ "${entry}" text)
  string(REGEX MATCH "\nMimeType=([^\n]*)" line "\n${text}")
  set(types "${CMAKE_MATCH_1}")
  foreach(type image/bmp image/x-bmp image/x-MS-bmp image/png image/jpeg image/pjpeg image/gif)
    if(NOT ";${types}" MATCHES ";${type};")
      message(FATAL_ERROR "${entry}: MimeType= lacks ${type}: ${types}")
    endif()
  endforeach()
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

# ripple_require_registered(APPLICATIONS): update-desktop-database, as
# Debian's trigger or the user runs it, files the entry under each picture
# type in the directory's mimeinfo.cache.
function(ripple_require_registered applications)
  ripple_run_silent(update-desktop-database desktop-file-utils "${applications}")
  file(READ "${applications}/mimeinfo.cache" cache)
  foreach(type image/bmp image/png image/jpeg image/gif)
    if(NOT "\n${cache}" MATCHES "\n${type}=([^\n]*;)?ripple\\.desktop;")
      message(FATAL_ERROR "mimeinfo.cache does not offer ripple.desktop for ${type}: ${cache}")
    endif()
  endforeach()
  file(REMOVE "${applications}/mimeinfo.cache")
endfunction()

# ripple_validate_desktop_entry(ENTRY): desktop-file-validate says nothing.
function(ripple_validate_desktop_entry entry)
  ripple_run_silent(desktop-file-validate desktop-file-utils "${entry}")
endfunction()
