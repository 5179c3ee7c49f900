# Packs the portable Windows folder as one zip that unpacks into a folder of its own:
#   (cd build-windows && cpack)    tavrin-video-downloader-<version>-windows-x64.zip
set(CPACK_PACKAGE_NAME tavrin-video-downloader)
set(CPACK_PACKAGE_VENDOR "Tavrin Software")
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
