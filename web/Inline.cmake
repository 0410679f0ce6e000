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
file(WRITE "${OUTPUT}" "${page}")
