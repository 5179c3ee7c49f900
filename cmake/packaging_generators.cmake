# Read by cpack once for each generator: the Debian package installs under /opt with its
# desktop files and the installed layout's marker, the archive is the portable directory with
# the tools found at configure time.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX ${CPACK_TAVRIN_DEB_APP_DIR})
    set(CPACK_COMPONENTS_ALL app debian installed)
else()
    set(CPACK_COMPONENTS_ALL app tools)
    # The archive unpacks into a folder of its own, as it would without components.
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
