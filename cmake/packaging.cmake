# Installs the portable application directory as build/app/ lays it out, and packs it with
# CPack: a Debian package under /opt that joins the desktop's menu, and a portable archive.
#
#   cmake --install build --prefix DIR    the application directory in DIR
#   (cd build && cpack)                   the .deb and the .tar.gz in build/
#
# Components: "app" is the executable, its icon and the licences; "tools" is the engine packed
# at build time, Deno and links to the muxer found at configure time; "debian", installed only
# into the Debian package, holds the same engine, Deno in deno/, links tools/ to it and to the
# muxer of the package it depends on and adds the menu entry, the menu icons and the command,
# with the package's documents and metadata (debian_metadata.cmake); "installed", also only in
# the Debian package, is the marker that keeps each user's settings and tools in that user's
# folders, since under /opt only root may write. Without it the directory is portable:
#   cmake --install build --prefix DIR --component installed    makes DIR an installed layout
include(${CMAKE_CURRENT_LIST_DIR}/publisher_config.cmake)

set(TAVRIN_PACKAGE_NAME tavrin-video-downloader)
set(TAVRIN_DEB_APP_DIR /opt/${TAVRIN_PACKAGE_NAME})
set(TAVRIN_SUMMARY "Desktop front-end for yt-dlp that saves online videos as MP4")
set(TAVRIN_SUMMARY_JA "オンライン動画を MP4 で保存する yt-dlp のデスクトップフロントエンド")
# Stand-ins in the example.org domain until the publisher has its own: the contact address,
# the AppStream id (that domain reversed) and where software centres fetch the screenshot.
set(TAVRIN_MAINTAINER "Tavrin Software <tavrin-video-downloader@example.org>" CACHE STRING
    "The packages' maintainer: a name and a contact address")
set(TAVRIN_APPSTREAM_ID org.example.tavrin_video_downloader CACHE STRING
    "The AppStream component id, the reversed domain of the publisher")
set(TAVRIN_SCREENSHOT_URL "https://example.org/tavrin-video-downloader/main-window.png"
    CACHE STRING "The screenshot that software centres show")
set(TAVRIN_APP_CONFIG "" CACHE FILEPATH
    "The publisher's app_config.json, shipped beside the executable (empty: none)")
tavrin_publisher_addresses("${TAVRIN_APP_CONFIG}" TAVRIN_HOMEPAGE TAVRIN_SUPPORT_URL)

# Only the system's libraries are linked: no RPATH that would point outside the directory.
set_target_properties(tavrin-video-downloader PROPERTIES INSTALL_RPATH "")
install(TARGETS tavrin-video-downloader RUNTIME DESTINATION . COMPONENT app)
install(FILES ${tavrin_icon} DESTINATION assets COMPONENT app)
install(FILES ${tavrin_license_files} DESTINATION licenses COMPONENT app)
if(TAVRIN_APP_CONFIG)
    install(FILES ${TAVRIN_APP_CONFIG} DESTINATION . RENAME app_config.json COMPONENT app)
endif()

set(tavrin_layout_marker ${CMAKE_BINARY_DIR}/installed_layout)
file(WRITE ${tavrin_layout_marker}
    "Installed from the package: each user's settings and tools are kept in that user's folders.\n")
install(FILES ${tavrin_layout_marker} DESTINATION . COMPONENT installed EXCLUDE_FROM_ALL)

install(PROGRAMS ${tavrin_engine} DESTINATION tools COMPONENT tools)
# file(INSTALL) copies a link as a link.
install(FILES ${tavrin_tool_links} DESTINATION tools COMPONENT tools)
if(TAVRIN_DENO_FILE)
    install(PROGRAMS ${TAVRIN_DENO_FILE} DESTINATION tools COMPONENT tools)
endif()

if(UNIX AND NOT APPLE)
    set(deb_dir ${CMAKE_BINARY_DIR}/deb)

    # Links made here once and installed as they are, each pointing at its absolute target.
    set(deb_tool_links)
    foreach(tool ffmpeg ffprobe)
        file(MAKE_DIRECTORY ${deb_dir}/tools)
        file(CREATE_LINK /usr/bin/${tool} ${deb_dir}/tools/${tool} SYMBOLIC)
        list(APPEND deb_tool_links ${deb_dir}/tools/${tool})
    endforeach()
    file(CREATE_LINK ${TAVRIN_DEB_APP_DIR}/tavrin-video-downloader
        ${deb_dir}/${TAVRIN_PACKAGE_NAME} SYMBOLIC)
    # Deno lies outside tools/, which links to it: each user's tools/ gets the link, as for the
    # muxer, and so follows the package's Deno through upgrades without a copy of its own.
    if(TAVRIN_DENO_FILE)
        file(CREATE_LINK ${TAVRIN_DEB_APP_DIR}/deno/deno ${deb_dir}/tools/deno SYMBOLIC)
        list(APPEND deb_tool_links ${deb_dir}/tools/deno)
        install(PROGRAMS ${TAVRIN_DENO_FILE} DESTINATION deno COMPONENT debian EXCLUDE_FROM_ALL)
        install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
            DESTINATION /usr/share/lintian/overrides RENAME ${TAVRIN_PACKAGE_NAME}
            COMPONENT debian EXCLUDE_FROM_ALL)
    endif()
    install(FILES ${deb_tool_links} DESTINATION tools COMPONENT debian EXCLUDE_FROM_ALL)
    install(PROGRAMS ${tavrin_engine} DESTINATION tools COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES ${deb_dir}/${TAVRIN_PACKAGE_NAME}
        DESTINATION /usr/bin COMPONENT debian EXCLUDE_FROM_ALL)

    configure_file(${CMAKE_SOURCE_DIR}/packaging/${TAVRIN_PACKAGE_NAME}.desktop.in
        ${deb_dir}/${TAVRIN_PACKAGE_NAME}.desktop @ONLY)
    install(FILES ${deb_dir}/${TAVRIN_PACKAGE_NAME}.desktop
        DESTINATION /usr/share/applications COMPONENT debian EXCLUDE_FROM_ALL)

    # The menu takes PNGs from the icon theme: one for each frame of the .ico, named after
    # its width. The sizes are those scripts/make-icon puts into the .ico.
    find_program(TAVRIN_CONVERT convert REQUIRED)
    set(icon_sizes 16 24 32 48 64 128 256)
    set(icon_pngs)
    foreach(size ${icon_sizes})
        list(APPEND icon_pngs ${deb_dir}/icons/tavrin-${size}.png)
    endforeach()
    add_custom_command(OUTPUT ${icon_pngs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${deb_dir}/icons
        COMMAND ${TAVRIN_CONVERT} ${CMAKE_SOURCE_DIR}/assets/tavrin.ico
            -set filename:size %w ${deb_dir}/icons/tavrin-%[filename:size].png
        DEPENDS ${CMAKE_SOURCE_DIR}/assets/tavrin.ico
        COMMENT "Converting the icon's frames to PNG"
        VERBATIM)
    add_custom_target(tavrin_menu_icons ALL DEPENDS ${icon_pngs})
    foreach(size ${icon_sizes})
        install(FILES ${deb_dir}/icons/tavrin-${size}.png
            DESTINATION /usr/share/icons/hicolor/${size}x${size}/apps
            RENAME ${TAVRIN_PACKAGE_NAME}.png
            COMPONENT debian EXCLUDE_FROM_ALL)
    endforeach()

    include(${CMAKE_CURRENT_LIST_DIR}/debian_metadata.cmake)
endif()

set(CPACK_PACKAGE_NAME ${TAVRIN_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Tavrin Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${TAVRIN_SUMMARY}")
# Lines as the control file shows them, none longer than 79 characters; an empty line parts
# two paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Tavrin Video Downloader saves one online video at a time as an MP4 file."
    "Paste a link: it shows the video's title, uploader, duration and thumbnail,"
    "and lists its formats ranked by quality, each with an estimated size."
    "yt-dlp downloads the chosen format and FFmpeg joins its streams."
    ""
    "The interface is in English and Japanese. yt-dlp ships inside the package as"
    "one file, which updates itself in each user's copy at most once a day,"
    "with Deno, the JavaScript runtime it needs for some sites;"
    "ffmpeg and ffprobe come from Debian's ffmpeg package.")
set(CPACK_PACKAGE_CONTACT "${TAVRIN_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
# Each package gathers its own components into one file; see packaging_generators.cmake.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging_generators.cmake)
set(CPACK_TAVRIN_DEB_APP_DIR ${TAVRIN_DEB_APP_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAVRIN_HOMEPAGE}")
# The engine is a Python program of its own; the modules it uses when present are those Debian's
# yt-dlp package pulls in. Qt loads the history's SQLite driver as a plug-in, which no link names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= 3.10), ffmpeg, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "python3-brotli, python3-certifi, python3-mutagen, python3-pycryptodome, python3-websockets")
# dpkg-shlibdeps adds the Qt and C++ runtime packages the executable links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
