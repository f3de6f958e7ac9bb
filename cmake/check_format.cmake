# Fails when any of the system's C++ files differs from what clang-format makes of it, or holds a
# coroutine pattern that g++ 12 miscompiles.
find_program(CLANG_FORMAT NAMES clang-format clang-format-14 REQUIRED)
file(GLOB_RECURSE sources LIST_DIRECTORIES false
     RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|node_modules|\\.cache)/")
list(FILTER sources EXCLUDE REGEX "/node_modules/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE result
                ERROR_VARIABLE problems)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "These files need clang-format:\n${problems}")
endif()

# Coroutine forms that g++ 12 miscompiles or QCoro cannot await soundly (docs/coroutines.md): each finding
# names its rule.
find_program(PYTHON3 NAMES python3 REQUIRED)
execute_process(COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/check_coroutine_patterns.py ${SOURCE_DIR} ${sources}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE miscompiled)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Coroutine forms g++ 12 miscompiles or QCoro cannot await soundly:\n${miscompiled}")
endif()
