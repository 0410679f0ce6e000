cmake_minimum_required(VERSION 3.25)
# The layer check on a copy of the project's own layers: the copy passes,
# then one upward include and one relative include are planted in every
# layer, and the check must name each. Run as a script:
#   cmake -DSOURCE_DIR=... -DLAYERS=... -DCHECK=... -DWORK=<folder> -P CheckPlanted.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Layers.cmake)
quest_read_layers("${LAYERS}")

set(tree "${WORK}/tree")
file(REMOVE_RECURSE "${tree}")
foreach(layer IN LISTS quest_layers)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/node_modules/")
  foreach(source IN LISTS sources)
    get_filename_component(folder "${tree}/${source}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${SOURCE_DIR}/${source}" "${tree}/${source}")
  endforeach()
endforeach()

function(run_check result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DLAYERS=${LAYERS} -P ${CHECK}
                  RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${result} "${code}" PARENT_SCOPE)
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

run_check(result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The copy of the project's layers fails the check before anything is planted:\n${output}")
endif()

# In each layer: an include of the highest layer it may not include, and an
# include through "../" of a header it may include, which is refused all the
# same.
set(expected "")
foreach(layer IN LISTS quest_layers)
  set(above "")
  foreach(other IN LISTS quest_layers)
    if(NOT other STREQUAL layer AND NOT other IN_LIST quest_layer_allowed_${layer})
      set(above "${other}")
    endif()
  endforeach()
  if(above)
    file(WRITE "${tree}/${layer}/PlantedUpward.cpp" "#include \"${above}/Anything.h\"\n")
    list(APPEND expected "${layer}/PlantedUpward.cpp: includes ${above}/Anything.h, from ${above}")
  endif()
  string(REGEX REPLACE "[^/]+" ".." up "${layer}")
  file(WRITE "${tree}/${layer}/PlantedRelative.cpp" "#include \"${up}/${layer}/Anything.h\"\n")
  list(APPEND expected "${layer}/PlantedRelative.cpp: includes ${up}/${layer}/Anything.h, a path up out of a folder")
endforeach()

run_check(result output)
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a copy with an upward and a relative include planted in every layer")
endif()
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "The check did not find: ${line}")
  endif()
endforeach()
list(LENGTH expected count)
message(STATUS "${count} planted includes refused")
