# The first-frame benchmark of the visibility page with a long report, the Pro panel and Google's figures,
# the cloud answered by the stand-in it starts. Not run by the tests; added once the library exists.
set(visibility_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/visibility_page_bench.cpp)
function(visibility_add_bench)
    brenvik_benchmark(brenvik_visibility_page_bench
        SOURCES ${visibility_bench_source}
        DEPS brenvik_business_pages brenvik_environment platform_testing)
    if(TARGET brenvik_visibility_page_bench)
        target_compile_definitions(brenvik_visibility_page_bench PRIVATE
            CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
            CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
        add_dependencies(brenvik_visibility_page_bench brenvik-cloud-standin)
    endif()
endfunction()
list(APPEND business_pages_after visibility_add_bench)
