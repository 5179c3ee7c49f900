# Deno, the JavaScript runtime the engine solves a site's challenges in, shipped in tools/: a
# pinned release of the npm registry's build for x86-64 Linux with glibc, checked against the
# integrity hash the registry lists for it (npm view @deno/linux-x64-glibc@VERSION dist). It is
# kept in the user's cache folder, so that only the first build fetches it. The app runs without
# it; the engine then reads such sites worse.
option(TAVRIN_DENO "Ship Deno in tools/ (fetched once from the npm registry)" ON)
set(TAVRIN_DENO_VERSION 2.9.6)
set(TAVRIN_DENO_INTEGRITY
    "sha512-3md4TKLCuzsLDmfOoC5KN7NAZaxSVkMgm64vg6foD00JBADCpYS2/5QqXfzgnP5ZQz3iLP9vBQJtEgc116OAoQ==")
set(TAVRIN_DENO_LICENSE ${CMAKE_SOURCE_DIR}/packaging/licenses/Deno.txt)

# The executable as unpacked in the cache, which the packages install; empty without Deno.
set(TAVRIN_DENO_FILE "")
set(tavrin_deno_outputs)
if(NOT TAVRIN_DENO)
    return()
endif()
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(deno_cache $ENV{XDG_CACHE_HOME})
else()
    set(deno_cache $ENV{HOME}/.cache)
endif()
set(deno_cache ${deno_cache}/tavrin-video-downloader/deno)
set(TAVRIN_DENO_FILE ${deno_cache}/${TAVRIN_DENO_VERSION}/deno)
add_custom_command(OUTPUT ${TAVRIN_DENO_FILE}
    COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_LIST_DIR}/deno_fetch.py
        ${TAVRIN_DENO_VERSION} ${TAVRIN_DENO_INTEGRITY} ${deno_cache} ${TAVRIN_DENO_FILE}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/deno_fetch.py
    COMMENT "Taking Deno ${TAVRIN_DENO_VERSION} from ${deno_cache}, fetched when missing"
    VERBATIM)

# build/app/tools/deno leads to the cache's copy, which the packages install as a file.
set(deno_link ${TAVRIN_APP_DIR}/tools/deno)
add_custom_command(OUTPUT ${deno_link}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRIN_APP_DIR}/tools
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${TAVRIN_DENO_FILE} ${deno_link}
    DEPENDS ${TAVRIN_DENO_FILE}
    COMMENT "Linking tools/deno to ${TAVRIN_DENO_FILE}"
    VERBATIM)
set(tavrin_deno_outputs ${deno_link})
tavrin_copy_license(Deno ${TAVRIN_DENO_LICENSE} "it belongs to the source tree.")
