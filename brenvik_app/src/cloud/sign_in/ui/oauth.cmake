# The browser sign-in round trip on loopback (start, redirect, complete) against the cloud stand-in. Not run
# by the tests.
brenvik_benchmark(brenvik_loopback_sign_in_bench
    SOURCES ${sign_in_dir}/bench/loopback_sign_in_bench.cpp ${sign_in_dir}/tests/oauth_window_fixture.h
    DEPS brenvik_sign_in platform_testing GTest::gtest Qt6::Test)
if(TARGET brenvik_loopback_sign_in_bench)
    target_compile_definitions(brenvik_loopback_sign_in_bench PRIVATE
        CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
        CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
    add_dependencies(brenvik_loopback_sign_in_bench brenvik-cloud-standin)
endif()
