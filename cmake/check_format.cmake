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

# g++ 12 destroys a lambda created inside an expression that holds co_await twice (heap corruption).
# Name the lambda first, then await: `auto work = [..] {..}; co_await run(std::move(work));`
set(miscompiled "")
foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "co_(await|return|yield)[^;]*\\[[^]]*\\][ ]*(\\(|\\{|mutable)")
    foreach(line IN LISTS lines)
        string(APPEND miscompiled "${source}: ${line}\n")
    endforeach()
endforeach()
if(miscompiled)
    message(FATAL_ERROR "A lambda inside a co_await expression (g++ 12 destroys it twice):\n${miscompiled}")
endif()
