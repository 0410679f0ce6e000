cmake_minimum_required(VERSION 3.25)
# Fails when a file includes a header from a layer it does not build on, a
# Qt header outside the layers that build on Qt, or any header by a path
# with "../" in it (which would reach any folder unseen). Run as a script:
#   cmake -DSOURCE_DIR=... -DLAYERS=... [-DSTAMP=...] -P CheckLayers.cmake
# LAYERS is the file of layers the root CMakeLists.txt writes (Layers.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
quest_read_layers("${LAYERS}")

# The layer a project header belongs to: the longest layer its path starts
# with ("generator/corrections/x.h" is generator's); empty for any other.
function(quest_layer_of header result)
  set(found "")
  foreach(layer IN LISTS quest_layers)
    string(LENGTH "${layer}" length)
    string(LENGTH "${found}" found_length)
    if(header MATCHES "^${layer}/" AND length GREATER found_length)
      set(found "${layer}")
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

set(problems "")
foreach(layer IN LISTS quest_layers)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/node_modules/")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    # A file of a folder inside this one that is a layer of its own is
    # checked as that layer's.
    quest_layer_of("${name}" owner)
    if(NOT owner STREQUAL layer)
      continue()
    endif()
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
      if(header MATCHES "(^|/)\\.\\./")
        list(APPEND problems "${name}: includes ${header}, a path up out of a folder")
        continue()
      endif()
      if(header MATCHES "^(Q[A-Za-z]*|qt[A-Za-z]*/.*|Qt[A-Za-z]*/.*)$")
        if(NOT "Qt" IN_LIST quest_layer_allowed_${layer})
          list(APPEND problems "${name}: Qt header <${header}> in ${layer}, which does not build on Qt")
        endif()
        continue()
      endif()
      quest_layer_of("${header}" other)
      if(other AND NOT other STREQUAL layer AND NOT other IN_LIST quest_layer_allowed_${layer})
        list(APPEND problems "${name}: includes ${header}, from ${other}, which ${layer} does not build on")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Layer check failed:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
