# What the Debian package says about itself, made from the templates in packaging/: the
# copyright and the changelog in /usr/share/doc, the manual page, and the AppStream metainfo
# that software centres list the app from. Included by packaging.cmake, which sets the
# maintainer, the summary and the publisher's addresses first; all of it goes into the
# "debian" component.
find_program(TAVRIN_GZIP gzip REQUIRED)
set(packaging_dir ${CMAKE_SOURCE_DIR}/packaging)
set(doc_dir /usr/share/doc/${TAVRIN_PACKAGE_NAME})

# The changelog's trailer wants the release day as RFC 2822 says it.
string(SUBSTRING ${TAVRIN_RELEASE_DATE} 0 4 TAVRIN_RELEASE_YEAR)
execute_process(
    COMMAND ${Python3_EXECUTABLE} -c
        "import datetime, email.utils, sys; print(email.utils.format_datetime(datetime.datetime.fromisoformat(sys.argv[1]).replace(tzinfo=datetime.timezone.utc)))"
        ${TAVRIN_RELEASE_DATE}
    OUTPUT_VARIABLE TAVRIN_RELEASE_TIME
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)

# Compressed as Debian wants it: the most, with no name or time stamp inside.
function(tavrin_gzip source target)
    execute_process(COMMAND ${TAVRIN_GZIP} -9 -n -c ${source}
        OUTPUT_FILE ${target}
        COMMAND_ERROR_IS_FATAL ANY)
endfunction()

configure_file(${packaging_dir}/copyright.in ${deb_dir}/copyright @ONLY)
install(FILES ${deb_dir}/copyright DESTINATION ${doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)

configure_file(${packaging_dir}/changelog.in ${deb_dir}/changelog @ONLY)
tavrin_gzip(${deb_dir}/changelog ${deb_dir}/changelog.gz)
install(FILES ${deb_dir}/changelog.gz DESTINATION ${doc_dir} COMPONENT debian EXCLUDE_FROM_ALL)

# In roff a plain "-" may print as a hyphen, which a reader could not paste into a command.
string(REPLACE "-" "\\-" TAVRIN_SUMMARY_ROFF "${TAVRIN_SUMMARY}")
set(manual_page ${TAVRIN_PACKAGE_NAME}.1)
configure_file(${packaging_dir}/${manual_page}.in ${deb_dir}/${manual_page} @ONLY)
tavrin_gzip(${deb_dir}/${manual_page} ${deb_dir}/${manual_page}.gz)
install(FILES ${deb_dir}/${manual_page}.gz
    DESTINATION /usr/share/man/man1 COMPONENT debian EXCLUDE_FROM_ALL)

set(TAVRIN_APPSTREAM_URLS "")
if(TAVRIN_HOMEPAGE)
    string(APPEND TAVRIN_APPSTREAM_URLS "  <url type=\"homepage\">${TAVRIN_HOMEPAGE}</url>\n")
endif()
if(TAVRIN_SUPPORT_URL)
    string(REPLACE "&" "&amp;" support_xml "${TAVRIN_SUPPORT_URL}")
    string(APPEND TAVRIN_APPSTREAM_URLS "  <url type=\"donation\">${support_xml}</url>\n")
endif()
set(metainfo ${TAVRIN_APPSTREAM_ID}.metainfo.xml)
configure_file(${packaging_dir}/metainfo.xml.in ${deb_dir}/${metainfo} @ONLY)
install(FILES ${deb_dir}/${metainfo}
    DESTINATION /usr/share/metainfo COMPONENT debian EXCLUDE_FROM_ALL)
