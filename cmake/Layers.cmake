# Reading the list of layers that the root CMakeLists.txt writes to a file,
# one layer a line, bottom up: "name: what it builds on". A layer may include
# itself and, through the layers it builds on, everything below them; "Qt"
# stands for Qt's headers. Used by CheckLayers.cmake and CheckLayerPicture.cmake.

# quest_read_layers(FILE): sets quest_layers (bottom up), quest_layer_on_<name>
# (as written) and quest_layer_allowed_<name> (all it may include); fails on a
# layer that builds on one not listed before it.
macro(quest_read_layers file)
  file(STRINGS "${file}" quest_layer_lines REGEX "^[^#]")
  set(quest_layers "")
  foreach(quest_line IN LISTS quest_layer_lines)
    if(NOT quest_line MATCHES "^([^: ]+):[ ]*(.*)$")
      message(FATAL_ERROR "${file}: not a layer: \"${quest_line}\"")
    endif()
    set(quest_name "${CMAKE_MATCH_1}")
    string(STRIP "${CMAKE_MATCH_2}" quest_on)
    separate_arguments(quest_on UNIX_COMMAND "${quest_on}")
    set(quest_layer_on_${quest_name} ${quest_on})
    set(quest_layer_allowed_${quest_name} "")
    foreach(quest_below IN LISTS quest_on)
      if(quest_below STREQUAL "Qt")
        list(APPEND quest_layer_allowed_${quest_name} Qt)
      elseif(NOT quest_below IN_LIST quest_layers)
        message(FATAL_ERROR "${file}: ${quest_name} builds on ${quest_below}, which is not a layer below it")
      else()
        list(APPEND quest_layer_allowed_${quest_name} ${quest_below} ${quest_layer_allowed_${quest_below}})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES quest_layer_allowed_${quest_name})
    list(APPEND quest_layers "${quest_name}")
  endforeach()
endmacro()
