# Writes a page as one file: the core's script (the student's or the
# teacher's, CORE; the student's WebAssembly, CORE_WASM), the page's modules, their styles and fflate put inside
# it in place of the tags that load them, and the reference files' part both
# pages share (references.html) in place of its comment; a page takes the
# parts it names.
# Inline scripts run from file://, where a browser refuses to load a module
# file.
# Usage: cmake -DTEMPLATE=index.html -DFOLDER=web -DCORE=quest-core.js [-DCORE_WASM=quest-core-wasm.js]
#   -DOUTPUT=out.html -P Inline.cmake
file(READ "${TEMPLATE}" page)
# A page that names no deflated WebAssembly reads none.
if(NOT CORE_WASM)
  set(CORE_WASM none)
endif()
# tag|file|what takes its place ("script", "module", "style" or "html")
set(parts
  "<!-- references.html: the reference files, references.js fills them -->|${FOLDER}/references.html|html"
  "<script src=\"quest-core.js\"></script>|${CORE}|script"
  "<script src=\"quest-core-wasm.js\"></script>|${CORE_WASM}|script"
  "<script src=\"references.js\"></script>|${FOLDER}/references.js|script"
  "<script src=\"page.js\"></script>|${FOLDER}/page.js|script"
  "<link rel=\"stylesheet\" href=\"page.css\">|${FOLDER}/page.css|style"
  "<script src=\"fflate.js\"></script>|${FOLDER}/node_modules/fflate/umd/index.js|script"
  "<script src=\"zip.js\"></script>|${FOLDER}/zip.js|script"
  "<script src=\"workbook.js\"></script>|${FOLDER}/workbook.js|script"
  "<script type=\"module\" src=\"teacher.js\"></script>|${FOLDER}/teacher.js|module"
  "<link rel=\"stylesheet\" href=\"teacher.css\">|${FOLDER}/teacher.css|style")
foreach(part IN LISTS parts)
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 tag)
  list(GET part 1 source)
  list(GET part 2 kind)
  # Each page takes the parts it names.
  string(FIND "${page}" "${tag}" at)
  if(at EQUAL -1)
    continue()
  endif()
  file(READ "${source}" text)
  if(kind STREQUAL "html")
    string(REPLACE "${tag}" "${text}" page "${page}")
  elseif(kind STREQUAL "style")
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
# A tag left would load a file the page's folder does not hold.
if(page MATCHES "<script src=\"[^\"]*\"|<script type=\"module\" src=|<link rel=\"stylesheet\"")
  message(FATAL_ERROR "${TEMPLATE} loads a file that is not written into it: ${CMAKE_MATCH_0}")
endif()
file(WRITE "${OUTPUT}" "${page}")
