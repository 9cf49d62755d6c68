# cmake -DVERSION=... -DSOURCE=... -P version-agrees.cmake
# The programs' --version gives the project's version; the manual pages and
# the Debian changelog, which cannot take it from the build, must say the
# same.
set(failed FALSE)
foreach(page man/Mostrabyte.1 man/Preparadati.1 man/it/Mostrabyte.1 man/it/Preparadati.1)
  file(STRINGS ${SOURCE}/${page} th REGEX "^\\.TH ")
  if(NOT th MATCHES "\"Mostrabyte ${VERSION}\"")
    message(SEND_ERROR "${page}: ${th}: not version ${VERSION}")
  endif()
endforeach()
file(STRINGS ${SOURCE}/debian/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^mostrabyte \\(${VERSION}\\) ")
  message(SEND_ERROR "debian/changelog: ${top}: not version ${VERSION}")
endif()
