cmake_minimum_required(VERSION 3.25)
# The picture check against small documents: the picture drawn by hand from
# a small list passes, a wrong one or none fails. Run as a script:
#   cmake -DCHECK=cmake/CheckLayerPicture.cmake -DWORK=<folder> -P CheckPictureFixtures.cmake
file(WRITE "${WORK}/layers.txt" "low:\nmiddle: low\ntop: middle Qt\n")
set(right "```text\ntop/     on middle/ Qt\nmiddle/  on low/\nlow/\n```")
set(wrong_order "```text\nlow/\nmiddle/  on low/\ntop/     on middle/ Qt\n```")
set(missing_qt "```text\ntop/     on middle/\nmiddle/  on low/\nlow/\n```")

# check_picture(NAME EXPECTED DOCUMENT): EXPECTED is "pass" or "fail".
function(check_picture name expected document)
  file(WRITE "${WORK}/${name}.md" "${document}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYERS=${WORK}/layers.txt -DDOCUMENT=${WORK}/${name}.md -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "pass" AND NOT result EQUAL 0)
    message(SEND_ERROR "${name}: refused:\n${output}")
  elseif(expected STREQUAL "fail" AND result EQUAL 0)
    message(SEND_ERROR "${name}: passed")
  endif()
endfunction()

check_picture(right pass "# Guide\n\n<!-- layers -->\n${right}\n<!-- /layers -->\n\nMore.\n")
check_picture(wrong_order fail "<!-- layers -->\n${wrong_order}\n<!-- /layers -->\n")
check_picture(missing_qt fail "<!-- layers -->\n${missing_qt}\n<!-- /layers -->\n")
check_picture(trailing_blank_line fail "<!-- layers -->\n${right}\n\n<!-- /layers -->\n")
check_picture(no_end_marker fail "<!-- layers -->\n${right}\n")
check_picture(no_block fail "# Guide\n\n${right}\n")
