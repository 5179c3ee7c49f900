# The web addresses the package's metadata takes from the publisher's app_config.json, read by
# the rules the app reads that file with: "github_repo" names the home page, "support_url" the
# page that takes donations. Either is empty when the file does not set it.
#
# A file the app could not read at all, or an address that cannot stand in the metadata, stops
# the configuration: the publisher would otherwise ship a setting the app ignores.
function(tavrin_publisher_addresses config_file homepage_var support_var)
    set(homepage "")
    set(support "")
    if(config_file)
        if(NOT EXISTS ${config_file})
            message(FATAL_ERROR "The publisher configuration ${config_file} does not exist.")
        endif()
        # CMake's reader skips one byte-order mark, which older Notepad writes, as the app does.
        file(READ ${config_file} document)
        string(JSON kind ERROR_VARIABLE error TYPE "${document}")
        if(error OR NOT kind STREQUAL "OBJECT")
            message(FATAL_ERROR "${config_file} holds no JSON object: the app would ignore it.")
        endif()

        # Only a text counts; white space, then slashes, go at both ends, as the release check
        # trims it.
        string(JSON kind ERROR_VARIABLE missing TYPE "${document}" github_repo)
        if(NOT missing AND kind STREQUAL "STRING")
            string(JSON repo GET "${document}" github_repo)
            string(STRIP "${repo}" repo)
            string(REGEX REPLACE "^/+" "" repo "${repo}")
            string(REGEX REPLACE "/+$" "" repo "${repo}")
            if(repo MATCHES "^[A-Za-z0-9_.-]+/[A-Za-z0-9_.-]+$")
                set(homepage "https://github.com/${repo}")
            elseif(NOT repo STREQUAL "")
                message(FATAL_ERROR "github_repo in ${config_file} is \"${repo}\", not "
                    "owner/repository.")
            endif()
        endif()

        string(JSON kind ERROR_VARIABLE missing TYPE "${document}" support_url)
        if(NOT missing AND kind STREQUAL "STRING")
            string(JSON support GET "${document}" support_url)
            string(STRIP "${support}" support)
            # Printable ASCII without quotes or angle brackets: it goes into XML as it stands.
            if(NOT support STREQUAL "" AND NOT support MATCHES "^https?://[!#-;=?-~]+$")
                message(FATAL_ERROR "support_url in ${config_file} is \"${support}\", not an "
                    "http or https address.")
            endif()
        endif()
    endif()
    set(${homepage_var} "${homepage}" PARENT_SCOPE)
    set(${support_var} "${support}" PARENT_SCOPE)
endfunction()
