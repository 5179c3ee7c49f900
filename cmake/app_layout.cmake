# Lays out build/app/ beside the executable as the app expects to find it: tools/ with the
# engine and the muxer, licenses/ for every dependency it ships, and its icon.
set(TAVRIN_APP_DIR ${CMAKE_BINARY_DIR}/app)

# The system's executables stand in for the bundled ones, as "tool=package"; links keep them
# current with apt.
set(tavrin_tool_links)
foreach(entry "yt-dlp=yt-dlp" "ffmpeg=ffmpeg" "ffprobe=ffmpeg")
    string(REPLACE "=" ";" entry ${entry})
    list(GET entry 0 tool)
    list(GET entry 1 package)
    string(MAKE_C_IDENTIFIER "TAVRIN_TOOL_${tool}" tool_var)
    find_program(${tool_var} ${tool})
    if(NOT ${tool_var})
        message(FATAL_ERROR "${tool} was not found on PATH: install the Debian package ${package} "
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

# Each shipped dependency's licence, as "name=package": read from the Debian package that
# installs it.
set(tavrin_license_files)
foreach(entry "yt-dlp=yt-dlp" "FFmpeg=ffmpeg" "Qt=libqt6core6" "nlohmann-json=nlohmann-json3-dev"
    "simdjson=libsimdjson14")
    string(REPLACE "=" ";" entry ${entry})
    list(GET entry 0 name)
    list(GET entry 1 package)
    set(source /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "${source} is missing: install the Debian package ${package} "
            "(scripts/run and scripts/test do).")
    endif()
    set(copy ${TAVRIN_APP_DIR}/licenses/${name}.txt)
    add_custom_command(OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
        DEPENDS ${source}
        COMMENT "Copying the licence of ${name}"
        VERBATIM)
    list(APPEND tavrin_license_files ${copy})
endforeach()

set(tavrin_icon ${TAVRIN_APP_DIR}/assets/tavrin.ico)
add_custom_command(OUTPUT ${tavrin_icon}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/tavrin.ico ${tavrin_icon}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/tavrin.ico
    COMMENT "Copying the icon"
    VERBATIM)

# Depends on the executable too, so that building this target alone yields a runnable app/.
add_custom_target(tavrin_app_layout ALL
    DEPENDS ${tavrin_tool_links} ${tavrin_license_files} ${tavrin_icon})
add_dependencies(tavrin_app_layout tavrin-video-downloader)
