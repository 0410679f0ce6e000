# Writes the page as one file: the core's script, the page's modules, their
# styles and fflate put inside index.html in place of the tags that load
# them. Inline scripts run from file://, where a browser refuses to load a
# module file.
# Usage: cmake -DTEMPLATE=index.html -DFOLDER=web -DCORE=quest-core.js -DOUTPUT=out.html -P Inline.cmake
file(READ "${TEMPLATE}" page)
# tag|file|what takes its place ("script", "module" or "style")
set(parts
  "<script src=\"quest-core.js\"></script>|${CORE}|script"
  "<script type=\"module\" src=\"page.js\"></script>|${FOLDER}/page.js|module"
  "<link rel=\"stylesheet\" href=\"page.css\">|${FOLDER}/page.css|style"
  "<script src=\"fflate.js\"></script>|${FOLDER}/node_modules/fflate/umd/index.js|script"
  "<script type=\"module\" src=\"teacher.js\"></script>|${FOLDER}/teacher.js|module"
  "<link rel=\"stylesheet\" href=\"teacher.css\">|${FOLDER}/teacher.css|style")
foreach(part IN LISTS parts)
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 tag)
  list(GET part 1 source)
  list(GET part 2 kind)
  file(READ "${source}" text)
  string(FIND "${page}" "${tag}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} lacks ${tag}")
  endif()
  if(kind STREQUAL "style")
    string(REPLACE "${tag}" "<style>\n${text}\n</style>" page "${page}")
  else()
    string(FIND "${text}" "</script" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${source} holds \"</script\", which would end its script early in the page")
    endif()
    set(opening "<script>")
    if(kind STREQUAL "module")
      set(opening "<script type=\"module\">")
    endif()
    string(REPLACE "${tag}" "${opening}\n${text}\n</script>" page "${page}")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${page}")
