# Run at build time after a test program links: lists its tests and writes one CTest test per test suite
# (`<Suite>.*`), so each suite runs in one process. Starting a test program costs about 50 ms of CPU, which
# once per test came to about a quarter of the suite's CPU time.
#
# -D PROGRAM=<test program> -D FILTER=<gtest filter or empty> -D WORKING_DIRECTORY=<folder>
# -D PROPERTIES=<name|value|name|value...> (a "|" list: ";" does not survive the command line)
# -D SUITE_ASAN_OPTIONS=<pattern=option|...>: AddressSanitizer options for the tests a gtest pattern matches
# -D TIMEOUT_EACH=<seconds a test of the suite may take> -D OUTPUT=<the CTest file to write>
cmake_minimum_required(VERSION 3.25)

# Lists the program's tests under `filter` into `prefix`_suites (in order) and `prefix`_<suite> (its tests).
function(list_tests prefix filter)
    set(arguments --gtest_list_tests)
    if(filter)
        list(APPEND arguments "--gtest_filter=${filter}")
    endif()
    execute_process(
        COMMAND "${PROGRAM}" ${arguments}
        WORKING_DIRECTORY "${WORKING_DIRECTORY}"
        TIMEOUT 120
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE listing_errors
        RESULT_VARIABLE listed)
    if(NOT listed EQUAL 0)
        file(REMOVE "${OUTPUT}")
        message(FATAL_ERROR "${PROGRAM} did not list its tests (${listed}):\n${listing}\n${listing_errors}")
    endif()
    # "Suite." lines, each followed by "  Test" lines; either may carry a "  # parameter" note.
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites "")
    set(suite "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE " +#.*$" "" line "${line}")
        if(line MATCHES "^([^ ].*)\\.$")
            set(suite "${CMAKE_MATCH_1}")
            if(suite MATCHES "^DISABLED_")
                set(suite "")
            else()
                list(APPEND suites "${suite}")
                set(${prefix}_${suite} "" PARENT_SCOPE)
            endif()
        elseif(suite AND line MATCHES "^  ([^ ]+)$")
            set(test "${CMAKE_MATCH_1}")
            if(NOT test MATCHES "^DISABLED_")
                list(APPEND tests_${suite} "${test}")
                set(${prefix}_${suite} "${tests_${suite}}" PARENT_SCOPE)
            endif()
        endif()
    endforeach()
    set(${prefix}_suites "${suites}" PARENT_SCOPE)
endfunction()

list_tests(chosen "${FILTER}")
# A filter that names tests (not one that only leaves some out) may take part of a suite: those tests are
# listed one by one, and the rest of their suite runs apart.
set(partial_filter FALSE)
if(FILTER AND NOT FILTER MATCHES "^-")
    set(partial_filter TRUE)
    list_tests(all "")
endif()

string(REPLACE "|" ";" properties "${PROPERTIES}")
string(REPLACE "|" ";" suite_asan_options "${SUITE_ASAN_OPTIONS}")

# asan_options_of(OUT TESTS...): the ASan options (ASAN_OPTIONS's ":" form) of the entry running TESTS
# ("Suite.Test"), from each pattern that matches one of them; empty when none does.
function(asan_options_of out)
    set(options "")
    foreach(entry IN LISTS suite_asan_options)
        string(FIND "${entry}" "=" at)
        string(SUBSTRING "${entry}" 0 ${at} pattern)
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${entry}" ${at} -1 option)
        # A gtest pattern as a regular expression: test names hold only word characters, "/" and ".";
        # "*" is any text, "?" any one character.
        string(REPLACE "." "\\." pattern "${pattern}")
        string(REPLACE "*" ".*" pattern "${pattern}")
        string(REPLACE "?" "." pattern "${pattern}")
        foreach(test IN LISTS ARGN)
            if(test MATCHES "^${pattern}$")
                string(APPEND options ":${option}")
                break()
            endif()
        endforeach()
    endforeach()
    set(${out} "${options}" PARENT_SCOPE)
endfunction()

# add_entry(NAME FILTER COUNT TESTS...): one test running the program under FILTER, which holds COUNT tests
# (TESTS, each "Suite.Test").
function(add_entry name filter count)
    asan_options_of(asan ${ARGN})
    set(entry_properties ${properties})
    if(asan)
        # Added to whatever ASAN_OPTIONS the run sets (scripts/test_asan.sh's), never in their place.
        list(FIND entry_properties ENVIRONMENT_MODIFICATION at)
        set(added "ASAN_OPTIONS=string_append:${asan}")
        if(at EQUAL -1)
            list(APPEND entry_properties ENVIRONMENT_MODIFICATION "${added}")
        else()
            math(EXPR at "${at} + 1")
            list(GET entry_properties ${at} value)
            list(REMOVE_AT entry_properties ${at})
            list(INSERT entry_properties ${at} "${value},${added}")
        endif()
    endif()
    math(EXPR timeout "${TIMEOUT_EACH} + 60 * (${count} - 1)")
    # Skipped only when every test in it was: a skip beside a failure must not hide the failure.
    if(count EQUAL 1)
        set(skipped "\\[  SKIPPED \\] 1 test, listed below:")
    else()
        set(skipped "\\[  SKIPPED \\] ${count} tests, listed below:")
    endif()
    string(CONCAT entry
        "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
        " TIMEOUT ${timeout} SKIP_REGULAR_EXPRESSION [==[${skipped}]==]")
    set(at_name TRUE)
    set(property "")
    foreach(item IN LISTS entry_properties)
        if(at_name)
            string(APPEND entry " ${item}")
            set(property "${item}")
            set(at_name FALSE)
        else()
            # Several locks or changes come as "a,b" (";" does not survive the command line); CTest takes
            # them as a list.
            if(property STREQUAL "RESOURCE_LOCK" OR property STREQUAL "ENVIRONMENT_MODIFICATION")
                string(REPLACE "," ";" item "${item}")
            endif()
            string(APPEND entry " [==[${item}]==]")
            set(at_name TRUE)
        endif()
    endforeach()
    string(APPEND script "${entry})\n")
    set(script "${script}" PARENT_SCOPE)
endfunction()

set(script "")
foreach(suite IN LISTS chosen_suites)
    list(LENGTH chosen_${suite} count)
    if(count EQUAL 0)
        continue()
    endif()
    set(whole TRUE)
    if(partial_filter)
        list(LENGTH all_${suite} all_count)
        if(NOT count EQUAL all_count)
            set(whole FALSE)
        endif()
    endif()
    if(whole)
        # Leaving out what the filter leaves out ("-A*:B*").
        set(filter "${suite}.*")
        if(FILTER AND NOT partial_filter)
            string(APPEND filter "${FILTER}")
        endif()
        set(tests ${chosen_${suite}})
        list(TRANSFORM tests PREPEND "${suite}.")
        add_entry("${suite}.*" "${filter}" ${count} ${tests})
    else()
        foreach(test IN LISTS chosen_${suite})
            add_entry("${suite}.${test}" "${suite}.${test}" 1 "${suite}.${test}")
        endforeach()
    endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
