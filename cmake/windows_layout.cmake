# Lays out build-windows/app/ as the portable Windows folder: the executable with the Qt
# libraries and plug-ins it loads and the mingw-w64 runtime, its icon, the licences, the script
# that fills tools\, and tools\ itself with a note of what goes there. Qt for Windows has no
# deployment tool of its own in qtbase 6.4, so the list is kept here.
set(TAVRIN_APP_DIR ${CMAKE_BINARY_DIR}/app)
set(tavrin_windows_files ${CMAKE_CURRENT_LIST_DIR}/windows)

# Each copied file: its source and its path under app/.
set(tavrin_layout_outputs)
set(tavrin_layout_entries)
function(tavrin_layout_copy source destination)
    set(copy ${TAVRIN_APP_DIR}/${destination})
    add_custom_command(OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
        DEPENDS ${source}
        VERBATIM)
    set(tavrin_layout_outputs ${tavrin_layout_outputs} ${copy} PARENT_SCOPE)
    set(tavrin_layout_entries ${tavrin_layout_entries} "${source}=${destination}" PARENT_SCOPE)
endfunction()

# The Qt libraries the executable links, and the plug-ins Qt loads at run time: the window
# system, the native style, TLS through Windows' own Schannel, the image formats of the icon
# and of thumbnail headers, and the history's SQLite driver.
foreach(module Core Gui Widgets Network Sql)
    tavrin_layout_copy($<TARGET_FILE:Qt6::${module}> Qt6${module}.dll)
endforeach()
foreach(entry "QWindowsIntegrationPlugin=platforms" "QWindowsVistaStylePlugin=styles"
    "QSchannelBackendPlugin=tls" "QICOPlugin=imageformats" "QJpegPlugin=imageformats"
    "QGifPlugin=imageformats" "QSQLiteDriverPlugin=sqldrivers")
    string(REPLACE "=" ";" entry ${entry})
    list(GET entry 0 plugin)
    list(GET entry 1 folder)
    get_target_property(plugin_file Qt6::${plugin} IMPORTED_LOCATION_RELEASE)
    get_filename_component(plugin_name ${plugin_file} NAME)
    tavrin_layout_copy(${plugin_file} ${folder}/${plugin_name})
endforeach()

# The compiler's runtime, which Qt's libraries and the executable load.
foreach(runtime_name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime_name}
        OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE ${runtime})
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${runtime_name} is.")
    endif()
    tavrin_layout_copy(${runtime} ${runtime_name})
endforeach()

# Licences of everything the folder ships or its script fetches, from the Debian packages
# whose builds or sources they are ("name=package").
foreach(entry "Qt=libqt6core6" "GCC-runtime=gcc-mingw-w64-base"
    "winpthreads=mingw-w64-x86-64-dev" "nlohmann-json=nlohmann-json3-dev"
    "simdjson=libsimdjson14" "FFmpeg=ffmpeg" "yt-dlp=yt-dlp")
    string(REPLACE "=" ";" entry ${entry})
    list(GET entry 0 name)
    list(GET entry 1 package)
    set(source /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "${source} is missing: install the Debian package ${package} "
            "(scripts/windows does).")
    endif()
    tavrin_layout_copy(${source} licenses/${name}.txt)
endforeach()

# Deno, which the script fetches, has no Debian package: its licence is kept in the tree.
tavrin_layout_copy(${CMAKE_SOURCE_DIR}/packaging/licenses/Deno.txt licenses/Deno.txt)

tavrin_layout_copy(${CMAKE_SOURCE_DIR}/assets/tavrin.ico assets/tavrin.ico)
# The publisher's configuration, as the Linux packages ship it.
include(${CMAKE_CURRENT_LIST_DIR}/publisher_config.cmake)
set(TAVRIN_APP_CONFIG "" CACHE FILEPATH
    "The publisher's app_config.json, shipped beside the executable (empty: none)")
tavrin_publisher_addresses("${TAVRIN_APP_CONFIG}" tavrin_homepage tavrin_support_url)
if(TAVRIN_APP_CONFIG)
    tavrin_layout_copy(${TAVRIN_APP_CONFIG} app_config.json)
endif()
tavrin_layout_copy(${tavrin_windows_files}/build_portable.bat build_portable.bat)
tavrin_layout_copy(${tavrin_windows_files}/tools-readme.txt tools/README.txt)

add_custom_target(tavrin_app_layout ALL DEPENDS ${tavrin_layout_outputs})
add_dependencies(tavrin_app_layout tavrin-video-downloader)

# The portable folder is app/ as laid out here, the executable included.
install(TARGETS tavrin-video-downloader RUNTIME DESTINATION . COMPONENT app)
foreach(entry ${tavrin_layout_entries})
    string(REPLACE "=" ";" entry ${entry})
    list(GET entry 0 source)
    list(GET entry 1 destination)
    get_filename_component(folder ${destination} DIRECTORY)
    get_filename_component(name ${destination} NAME)
    if(NOT folder)
        set(folder .)
    endif()
    install(FILES ${source} DESTINATION ${folder} RENAME ${name} COMPONENT app)
endforeach()
