cmake_minimum_required(VERSION 3.25)
# The layer check against small trees, one case each: a clean tree passes,
# and each kind of wrong include fails with its own message. Run as a script:
#   cmake -DCHECK=cmake/CheckLayers.cmake -DWORK=<empty folder> -P CheckFixtures.cmake

set(fixture_layers "low:\nmid: low\ntop: mid\ngui: mid Qt\n")
# A tree whose includes are all allowed: a layer includes itself, the layers
# it builds on and the ones those build on, by a path or by the name alone.
set(clean_tree
  "low/Low.h" "#pragma once\n"
  "low/sub/Deep.h" "#pragma once\n#include \"low/Low.h\"\n"
  "mid/Mid.h" "#pragma once\n#include \"low/sub/Deep.h\"\n"
  "top/Top.h" "#pragma once\n"
  "top/Top.cpp" "#include \"top/Top.h\"\n#include \"Top.h\"\n#include \"mid/Mid.h\"\n#include <low/Low.h>\n#include <vector>\n"
  "gui/Gui.cpp" "#include <QWidget>\n#include <QtCore/QString>\n#include \"mid/Mid.h\"\n")

set(failures 0)
# check_case(NAME EXPECTED [LAYERS text] FILES path content ...): EXPECTED is
# "pass" or a text the check's message must hold.
function(check_case name expected)
  cmake_parse_arguments(ARG "" "LAYERS" "FILES" ${ARGN})
  if(NOT DEFINED ARG_LAYERS)
    set(ARG_LAYERS "${fixture_layers}")
  endif()
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  set(files ${clean_tree} ${ARG_FILES})
  while(files)
    list(POP_FRONT files path content)
    file(WRITE "${tree}/${path}" "${content}")
  endwhile()
  file(WRITE "${tree}/layers.txt" "${ARG_LAYERS}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DLAYERS=${tree}/layers.txt -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "pass")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${name}: the check refused a clean tree:\n${output}")
    endif()
  elseif(result EQUAL 0)
    message(SEND_ERROR "${name}: the check passed; expected \"${expected}\"")
  else()
    # CMake folds a long message at its own width, which depends on the
    # length of the paths in it: compare with every run of blanks as one.
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
    string(FIND "${flat}" "${expected}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${name}: expected \"${expected}\" in:\n${output}")
    endif()
  endif()
endfunction()

check_case(clean pass)
check_case(upward "low/Bad.cpp: includes mid/Mid.h, from mid, which low does not build on"
  FILES "low/Bad.cpp" "#include \"mid/Mid.h\"\n")
check_case(two_layers_up "mid/Bad.h: includes top/Top.h, from top, which mid does not build on"
  FILES "mid/Bad.h" "#pragma once\n#include \"top/Top.h\"\n")
check_case(sideways "top/Bad.cpp: includes gui/Gui.h, from gui, which top does not build on"
  FILES "top/Bad.cpp" "#include \"gui/Gui.h\"\n")
check_case(into_a_subfolder "low/Bad.cpp: includes top/sub/Deep.h, from top, which low does not build on"
  FILES "low/Bad.cpp" "#include \"top/sub/Deep.h\"\n")
check_case(from_a_subfolder "low/sub/Bad.h: includes mid/Mid.h, from mid, which low does not build on"
  FILES "low/sub/Bad.h" "#include \"mid/Mid.h\"\n")
check_case(angle_brackets "mid/Bad.cpp: includes top/Top.h, from top, which mid does not build on"
  FILES "mid/Bad.cpp" "#include <top/Top.h>\n")
check_case(spaced_directive "low/Bad.cpp: includes top/Top.h, from top, which low does not build on"
  FILES "low/Bad.cpp" "  #  include   \"top/Top.h\" // spaced\n")
check_case(relative_upward "mid/Bad.cpp: includes ../top/Top.h, a path up out of a folder"
  FILES "mid/Bad.cpp" "#include \"../top/Top.h\"\n")
# Even to a layer below, a path with ../ is refused: the check could not see
# where it leads.
check_case(relative_downward "top/Bad.cpp: includes ../low/Low.h, a path up out of a folder"
  FILES "top/Bad.cpp" "#include \"../low/Low.h\"\n")
check_case(relative_inside "top/Bad.cpp: includes low/../top/Top.h, a path up out of a folder"
  FILES "top/Bad.cpp" "#include \"low/../top/Top.h\"\n")
check_case(relative_angle "low/Bad.h: includes ../../outside.h, a path up out of a folder"
  FILES "low/Bad.h" "#include <../../outside.h>\n")
check_case(qt_outside "mid/Bad.cpp: Qt header <QString> in mid, which does not build on Qt"
  FILES "mid/Bad.cpp" "#include <QString>\n")
check_case(qt_module_outside "top/Bad.cpp: Qt header <QtWidgets/QLabel> in top, which does not build on Qt"
  FILES "top/Bad.cpp" "#include <QtWidgets/QLabel>\n")
check_case(layer_listed_out_of_order "mid builds on top, which is not a layer below it"
  LAYERS "low:\nmid: low top\ntop: mid\ngui: mid Qt\n")
check_case(layer_not_listed "top builds on nowhere, which is not a layer below it"
  LAYERS "low:\nmid: low\ntop: mid nowhere\ngui: mid Qt\n")
