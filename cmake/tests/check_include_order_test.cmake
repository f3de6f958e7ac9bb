# Runs the include order checker over a tree with known faults (cmake/tests/include_order/) and fails
# unless it refuses exactly those. Run as: cmake -DSOURCE_DIR=<repository> -P check_include_order_test.cmake
set(expected
    "first/lib/a.cpp: second/lib/b.h belongs to the later package second"
    "second/lib/b.cpp: product code includes test code first/testing/support.h"
    "second/tests/b_test.cpp: first/tests/helper.h is another package's tests (share it from testing/)")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR}/cmake/tests/include_order
                        -P ${SOURCE_DIR}/cmake/check_include_order.cmake
                RESULT_VARIABLE result
                ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "The checker passed a tree with faults:\n${output}")
endif()
string(REGEX MATCHALL "include order: [^\n]*" lines "${output}")
set(found "")
foreach(line IN LISTS lines)
    string(REPLACE "include order: " "" line "${line}")
    list(APPEND found "${line}")
endforeach()
list(SORT found)
if(NOT found STREQUAL expected)
    list(JOIN expected "\n" want)
    list(JOIN found "\n" got)
    message(FATAL_ERROR "Expected these problems:\n${want}\nThe checker reported:\n${got}")
endif()
