# Writes the page as one file: the core's script, the page's module and its
# style put inside index.html in place of the tags that load them. Inline
# scripts run from file://, where a browser refuses to load a module file.
# Usage: cmake -DTEMPLATE=index.html -DFOLDER=web -DCORE=quest-core.js -DOUTPUT=out.html -P Inline.cmake
file(READ "${TEMPLATE}" page)
file(READ "${CORE}" core)
file(READ "${FOLDER}/page.js" module)
file(READ "${FOLDER}/page.css" style)
foreach(part core module)
  string(FIND "${${part}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${part} holds \"</script\", which would end its script early in the page")
  endif()
endforeach()
set(tags
  "<script src=\"quest-core.js\"></script>"
  "<script type=\"module\" src=\"page.js\"></script>"
  "<link rel=\"stylesheet\" href=\"page.css\">")
foreach(tag IN LISTS tags)
  string(FIND "${page}" "${tag}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} lacks ${tag}")
  endif()
endforeach()
string(REPLACE "<script src=\"quest-core.js\"></script>" "<script>\n${core}\n</script>" page "${page}")
string(REPLACE "<script type=\"module\" src=\"page.js\"></script>" "<script type=\"module\">\n${module}\n</script>" page "${page}")
string(REPLACE "<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${style}\n</style>" page "${page}")
# The teacher's part: its module and style, and fflate from web/node_modules.
file(READ "${FOLDER}/teacher.js" teacher)
file(READ "${FOLDER}/teacher.css" teacherStyle)
file(READ "${FOLDER}/node_modules/fflate/umd/index.js" fflate)
foreach(part teacher fflate)
  string(FIND "${${part}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${part} holds \"</script\", which would end its script early in the page")
  endif()
endforeach()
foreach(tag "<script src=\"fflate.js\"></script>" "<script type=\"module\" src=\"teacher.js\"></script>"
            "<link rel=\"stylesheet\" href=\"teacher.css\">")
  string(FIND "${page}" "${tag}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} lacks ${tag}")
  endif()
endforeach()
string(REPLACE "<script src=\"fflate.js\"></script>" "<script>\n${fflate}\n</script>" page "${page}")
string(REPLACE "<script type=\"module\" src=\"teacher.js\"></script>" "<script type=\"module\">\n${teacher}\n</script>" page "${page}")
string(REPLACE "<link rel=\"stylesheet\" href=\"teacher.css\">" "<style>\n${teacherStyle}\n</style>" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
