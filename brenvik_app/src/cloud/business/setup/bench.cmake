# The first-frame benchmark of every set-up step body over a loaded flow, the engine and cloud answered by
# the stand-in it starts. Not run by the tests; added once the library exists.
set(setup_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/setup_step_bench.cpp)
function(setup_add_bench)
    brenvik_benchmark(brenvik_setup_step_bench
        SOURCES ${setup_bench_source}
        DEPS brenvik_business_pages brenvik_remote_testing platform_testing Qt6::Test)
    if(TARGET brenvik_setup_step_bench)
        add_dependencies(brenvik_setup_step_bench brenvik-cloud-standin)
    endif()
endfunction()
list(APPEND business_pages_after setup_add_bench)
