# Writes what makes the built page offline and installable when served: the
# service worker, with the list of the files it keeps and a cache name made
# from their bytes, beside the manifest and the icon.
# Usage: cmake -DSOURCE=web -DFOLDER=build/web-page/web -DPAGES="index.html;..." -P Offline.cmake
foreach(name manifest.webmanifest quest.svg)
  configure_file("${SOURCE}/${name}" "${FOLDER}/${name}" COPYONLY)
endforeach()
set(cached ${PAGES} manifest.webmanifest quest.svg)
set(digests "")
foreach(name IN LISTS cached)
  file(SHA256 "${FOLDER}/${name}" digest)
  string(APPEND digests "${name} ${digest}\n")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 16 digest)
set(QUEST_CACHE_NAME "quest-${digest}")
list(TRANSFORM cached PREPEND "\"")
list(TRANSFORM cached APPEND "\"")
list(JOIN cached ", " QUEST_CACHED_FILES)
configure_file("${SOURCE}/service-worker.js" "${FOLDER}/service-worker.js" @ONLY)
