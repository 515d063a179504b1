# Writes SITE/sw.js from TEMPLATE: the names of the page's files (FILES, ;-separated) and a digest
# of their contents, so that every build with a change gives a new service worker.
#   cmake -DSITE=DIR -DTEMPLATE=FILE -DFILES=a;b;c -P service_worker.cmake
set(digests "")
set(names "")
foreach(file IN LISTS FILES)
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND digests "${file} ${digest}\n")
    if(names)
        string(APPEND names ", ")
    endif()
    string(APPEND names "'${file}'")
endforeach()
string(SHA256 all "${digests}")
string(SUBSTRING ${all} 0 16 VAPORA_SITE_VERSION)
set(VAPORA_SITE_FILES ${names})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
