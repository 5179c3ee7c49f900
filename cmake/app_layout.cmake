# Lays out build/app/ beside the executable as the app expects to find it: tools/ with the
# engine, the muxer and the JavaScript runtime, licenses/ for every dependency it ships, and its
# icon.
set(TAVRIN_APP_DIR ${CMAKE_BINARY_DIR}/app)

# The engine: a single-file zip application packed from the engine's Python package found on
# this machine (Debian's yt-dlp by default), which updates itself with "-U".
set(TAVRIN_ENGINE_SOURCE /usr/lib/python3/dist-packages/yt_dlp CACHE PATH
    "The engine's yt_dlp package folder that tools/yt-dlp is packed from")
set(TAVRIN_ENGINE_LICENSE "" CACHE FILEPATH
    "The engine's licence text (empty: LICENSE beside the package folder, else Debian's)")
if(NOT EXISTS ${TAVRIN_ENGINE_SOURCE}/__main__.py)
    message(FATAL_ERROR "${TAVRIN_ENGINE_SOURCE} holds no engine package: install the Debian "
        "package yt-dlp (scripts/run and scripts/test do) or set TAVRIN_ENGINE_SOURCE.")
endif()
set(tavrin_engine_license ${TAVRIN_ENGINE_LICENSE})
if(NOT tavrin_engine_license)
    get_filename_component(engine_parent ${TAVRIN_ENGINE_SOURCE} DIRECTORY)
    if(EXISTS ${engine_parent}/LICENSE)
        set(tavrin_engine_license ${engine_parent}/LICENSE)
    else()
        set(tavrin_engine_license /usr/share/doc/yt-dlp/copyright)
    endif()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE tavrin_engine_modules CONFIGURE_DEPENDS ${TAVRIN_ENGINE_SOURCE}/*.py)
set(tavrin_engine ${TAVRIN_APP_DIR}/tools/yt-dlp)
add_custom_command(OUTPUT ${tavrin_engine}
    COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_LIST_DIR}/engine_zipapp.py
        ${TAVRIN_ENGINE_SOURCE} ${tavrin_engine}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/engine_zipapp.py ${tavrin_engine_modules}
    COMMENT "Packing tools/yt-dlp from ${TAVRIN_ENGINE_SOURCE}"
    VERBATIM)

# The system's muxer stands in for the bundled one; links keep it current with apt.
set(tavrin_tool_links)
foreach(tool ffmpeg ffprobe)
    string(MAKE_C_IDENTIFIER "TAVRIN_TOOL_${tool}" tool_var)
    find_program(${tool_var} ${tool})
    if(NOT ${tool_var})
        message(FATAL_ERROR "${tool} was not found on PATH: install the Debian package ffmpeg "
            "(scripts/run and scripts/test do).")
    endif()
    set(link ${TAVRIN_APP_DIR}/tools/${tool})
    add_custom_command(OUTPUT ${link}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRIN_APP_DIR}/tools
        COMMAND ${CMAKE_COMMAND} -E create_symlink ${${tool_var}} ${link}
        COMMENT "Linking tools/${tool} to ${${tool_var}}"
        VERBATIM)
    list(APPEND tavrin_tool_links ${link})
endforeach()

# Each shipped dependency's licence: the engine's as found above, the others read from the
# Debian package that installs them ("name=package").
set(tavrin_license_files)
function(tavrin_copy_license name source missing_hint)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "${source} is missing: ${missing_hint}")
    endif()
    set(copy ${TAVRIN_APP_DIR}/licenses/${name}.txt)
    add_custom_command(OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
        DEPENDS ${source}
        COMMENT "Copying the licence of ${name}"
        VERBATIM)
    set(tavrin_license_files ${tavrin_license_files} ${copy} PARENT_SCOPE)
endfunction()
tavrin_copy_license(yt-dlp ${tavrin_engine_license}
    "install the Debian package yt-dlp or set TAVRIN_ENGINE_LICENSE.")
foreach(entry "FFmpeg=ffmpeg" "Qt=libqt6core6" "nlohmann-json=nlohmann-json3-dev"
    "simdjson=libsimdjson14")
    string(REPLACE "=" ";" entry ${entry})
    list(GET entry 0 name)
    list(GET entry 1 package)
    tavrin_copy_license(${name} /usr/share/doc/${package}/copyright
        "install the Debian package ${package} (scripts/run and scripts/test do).")
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/deno.cmake)

set(tavrin_icon ${TAVRIN_APP_DIR}/assets/tavrin.ico)
add_custom_command(OUTPUT ${tavrin_icon}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/tavrin.ico ${tavrin_icon}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/tavrin.ico
    COMMENT "Copying the icon"
    VERBATIM)

# Depends on the executable too, so that building this target alone yields a runnable app/.
add_custom_target(tavrin_app_layout ALL
    DEPENDS ${tavrin_engine} ${tavrin_tool_links} ${tavrin_deno_outputs} ${tavrin_license_files}
        ${tavrin_icon})
add_dependencies(tavrin_app_layout tavrin-video-downloader)
