# Fails when a source file includes from a package listed after its own in cmake/packages.cmake, when test
# code includes another package's test code other than its testing/ support, or when product code includes
# test code. Run as: cmake -DSOURCE_DIR=<repository> -P check_include_order.cmake (the include_order test).
# Prints one "include order: " line per problem; cmake/tests/include_order/ is a tree it must refuse.
include(${SOURCE_DIR}/cmake/packages.cmake)

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|node_modules|\\.cache)/")
list(FILTER sources EXCLUDE REGEX "/node_modules/")

set(problems "")
foreach(source IN LISTS sources)
    string(REGEX REPLACE "/.*" "" own "${source}")
    list(FIND BRENVIK_PACKAGES "${own}" own_index)
    if(own_index EQUAL -1)
        continue()
    endif()
    # Tests, test support, benchmarks and fuzz harnesses; and tools/, whose programs serve tests only.
    set(test_code OFF)
    if(source MATCHES "/(tests|testing|bench|fuzz)/" OR source MATCHES "^tools/")
        set(test_code ON)
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" path "${line}")
        string(REGEX REPLACE "/.*" "" theirs "${path}")
        list(FIND BRENVIK_PACKAGES "${theirs}" their_index)
        if(their_index EQUAL -1)
            continue()
        endif()
        if(their_index GREATER own_index)
            list(APPEND problems "${source}: ${path} belongs to the later package ${theirs}")
        elseif(NOT test_code AND path MATCHES "/(tests|testing)/")
            list(APPEND problems "${source}: product code includes test code ${path}")
        elseif(NOT theirs STREQUAL own AND path MATCHES "/tests/")
            list(APPEND problems "${source}: ${path} is another package's tests (share it from testing/)")
        endif()
    endforeach()
endforeach()

if(problems)
    # One unwrapped line each, so that a person and the checker's own test can read them.
    foreach(problem IN LISTS problems)
        message(NOTICE "include order: ${problem}")
    endforeach()
    list(LENGTH problems count)
    message(FATAL_ERROR "${count} includes against the package order (cmake/packages.cmake)")
endif()
