# The layers around the converter reach it through its door alone: the headers at the top
# of src/converter (listing_conversion.h and those it includes or shares its words with),
# never a header in one of its rooms (text, classic, program, names, modern), so that the
# rooms can change without the window, the files layer or the command line changing.
#
#   cmake -DSOURCE_DIR=<folder of the layers> -DLAYERS=<layer,...> -P door_includes.cmake
#
# Fails naming every file and line that includes a room's header.

if(NOT DEFINED SOURCE_DIR OR NOT DEFINED LAYERS)
  message(FATAL_ERROR "door_includes.cmake needs SOURCE_DIR and LAYERS")
endif()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
string(REPLACE "," ";" LAYERS "${LAYERS}")
set(inside "")
set(files_read 0)
foreach(layer IN LISTS LAYERS)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${layer}")
    message(FATAL_ERROR "No layer ${SOURCE_DIR}/${layer}")
  endif()
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    math(EXPR files_read "${files_read} + 1")
    file(STRINGS "${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      # "converter/ROOM/..." however the include is written ("", <>, a path before it).
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?converter/[^\">]*/")
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(STRIP "${line}" line)
        string(APPEND inside "  ${shown}:${number}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(files_read EQUAL 0)
  message(FATAL_ERROR "No sources under ${SOURCE_DIR} in ${LAYERS}")
endif()
if(NOT inside STREQUAL "")
  message(FATAL_ERROR "Includes past the converter's door (src/converter/*.h):\n${inside}")
endif()
message(STATUS "${files_read} files reach the converter through its door")
