# Runs tavrin_publisher_addresses over a table of publisher configurations, each in a cmake
# process of its own, since a refused file ends the process that reads it.
#   cmake -DMODULE=cmake/publisher_config.cmake -DWORK_DIR=DIR -P publisher_addresses_test.cmake
if(DEFINED CONFIG)
    include(${MODULE})
    tavrin_publisher_addresses("${CONFIG}" homepage support)
    message(STATUS "homepage=[${homepage}] support=[${support}]")
    return()
endif()

# Writes `content` as a publisher configuration and expects the two addresses, or, when
# `expected` is "refused", a configuration error that says `reason`. The content "<none>"
# configures no file at all, "<absent>" names a file that does not exist.
function(check name content expected reason)
    set(config ${WORK_DIR}/${name}.json)
    if(content STREQUAL "<none>")
        set(config "")
    elseif(NOT content STREQUAL "<absent>")
        file(WRITE ${config} "${content}")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DMODULE=${MODULE} -DCONFIG=${config}
            -P ${CMAKE_CURRENT_LIST_FILE}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors)
    # Messages are wrapped to the terminal's width: compare with the line breaks taken out.
    string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
    if(expected STREQUAL "refused")
        string(FIND "${errors}" "${reason}" found)
        if(result EQUAL 0 OR found EQUAL -1)
            message(SEND_ERROR "${name}: expected a refusal saying \"${reason}\", got exit "
                "${result}: ${output}${errors}")
        endif()
    else()
        string(FIND "${output}" "-- ${expected}\n" found)
        if(NOT result EQUAL 0 OR found EQUAL -1)
            message(SEND_ERROR "${name}: expected \"${expected}\", got exit ${result}: "
                "${output}${errors}")
        endif()
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

check(no_file "<none>" "homepage=[] support=[]" "")
check(empty_object "{}" "homepage=[] support=[]" "")
check(both "{\"github_repo\": \"tavrin/downloader\", \"support_url\": \"https://ko-fi.com/tavrin\"}"
    "homepage=[https://github.com/tavrin/downloader] support=[https://ko-fi.com/tavrin]" "")
# Trimmed as the release check trims the repository: white space, then slashes.
check(untrimmed "{\"github_repo\": \" //tavrin/downloader/ \", \"support_url\": \"  https://example.org/s?a=1&b=2 \"}"
    "homepage=[https://github.com/tavrin/downloader] support=[https://example.org/s?a=1&b=2]" "")
# What the app does not count as configured gives no address.
check(not_set "{\"github_repo\": null, \"support_url\": \"\"}" "homepage=[] support=[]" "")
check(not_text "{\"github_repo\": 42, \"support_url\": [\"https://example.org\"]}"
    "homepage=[] support=[]" "")
check(only_slashes "{\"github_repo\": \" / \"}" "homepage=[] support=[]" "")
check(other_members "{\"auto_check_updates\": false, \"extra\": {\"github_repo\": \"a/b\"}}"
    "homepage=[] support=[]" "")

check(absent "<absent>" refused "does not exist")
string(ASCII 239 187 191 byte_order_mark)
check(byte_order_mark "${byte_order_mark}{\"github_repo\": \"a/b\"}"
    "homepage=[https://github.com/a/b] support=[]" "")
check(two_byte_order_marks "${byte_order_mark}${byte_order_mark}{\"github_repo\": \"a/b\"}"
    refused "no JSON object")
check(empty_file "" refused "no JSON object")
check(array "[{\"github_repo\": \"a/b\"}]" refused "no JSON object")
check(not_json "github_repo = a/b" refused "no JSON object")
check(repo_without_owner "{\"github_repo\": \"downloader\"}" refused "not owner/repository")
check(repo_with_space "{\"github_repo\": \"tavrin/video downloader\"}" refused
    "not owner/repository")
check(repo_as_address "{\"github_repo\": \"https://github.com/tavrin/downloader\"}" refused
    "not owner/repository")
check(script_address "{\"support_url\": \" javascript:alert(1) \"}" refused
    "not an http or https address")
check(markup_in_address "{\"support_url\": \"https://example.org/<b>\"}" refused
    "not an http or https address")
