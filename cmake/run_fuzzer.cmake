# Runs one libFuzzer harness briefly on its corpus; fails when the binary is missing or finds a crash.
if(NOT EXISTS ${FUZZER})
    message(FATAL_ERROR "${FUZZER} was not built (scripts/build_fuzzers.sh builds the harnesses)")
endif()
set(folders "")
foreach(folder IN LISTS CORPUS)
    file(MAKE_DIRECTORY ${folder})
    list(APPEND folders ${folder})
endforeach()
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                        ${folders}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (exit ${result})")
endif()
