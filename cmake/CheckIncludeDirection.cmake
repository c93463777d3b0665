# Fails when a source folder includes a header of a folder above it.
#   cmake -DSRC_DIR=<src> -DLAYERS=pixel,platform,...,app -P CheckIncludeDirection.cmake
# LAYERS lists the folders of SRC_DIR lowest first; a file in folder F may
# include "G/..." only when G is F or comes before F. Every folder of SRC_DIR
# must be listed, so that a new one gets its place on purpose.
cmake_minimum_required(VERSION 3.25)
if(NOT SRC_DIR OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DSRC_DIR=<dir> -DLAYERS=<folders, lowest first> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
string(REPLACE "," ";" LAYERS "${LAYERS}")
get_filename_component(SRC_DIR "${SRC_DIR}" ABSOLUTE)

file(GLOB entries RELATIVE "${SRC_DIR}" "${SRC_DIR}/*")
set(problems "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${SRC_DIR}/${entry}" AND NOT entry IN_LIST LAYERS)
    string(APPEND problems "  src/${entry}/ has no place in the folder order\n")
  endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SRC_DIR}" "${SRC_DIR}/*.h" "${SRC_DIR}/*.cpp")
list(SORT sources)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  list(FIND LAYERS "${folder}" level)
  if(level EQUAL -1)
    continue()
  endif()
  file(STRINGS "${SRC_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" target "${line}")
    list(FIND LAYERS "${target}" targetLevel)
    if(targetLevel GREATER level)
      string(STRIP "${line}" line)
      string(APPEND problems "  src/${source}: ${line} (${target}/ is above ${folder}/)\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "Includes against the folder order (lowest first: ${LAYERS}):\n${problems}")
endif()
list(JOIN LAYERS " < " order)
message(STATUS "Every include follows the folder order ${order}")
