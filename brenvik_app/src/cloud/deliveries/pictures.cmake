# The picture registries of each business (kept picture queues, receipt books). Pictures are shrunk by the
# engine UI's shrinkJpeg; the tests check it against Pillow, and a benchmark times it beside Pillow.
list(APPEND deliveries_sources
    pictures/picture_queue.h
    pictures/picture_queues.cpp pictures/picture_queues.h)
list(APPEND deliveries_tests
    tests/picture_queues_test.cpp
    tests/picture_shrink_test.cpp)

# The tests run Pillow on the script beside their fixtures.
function(pictures_add_fixtures)
    brenvik_source_relative(script ${deliveries_dir}/tests/fixtures/pictures/pillow_reference.py)
    target_compile_definitions(brenvik_deliveries_tests PRIVATE PICTURE_REFERENCE_SCRIPT="${script}")
endfunction()
list(APPEND deliveries_after pictures_add_fixtures)

# Not run by the tests; added once the library exists.
function(pictures_add_bench)
    brenvik_benchmark(brenvik_picture_shrink_bench
        SOURCES ${deliveries_dir}/bench/picture_shrink_bench.cpp
        DEPS brenvik_deliveries platform_testing)
    if(TARGET brenvik_picture_shrink_bench)
        brenvik_source_relative(script ${deliveries_dir}/tests/fixtures/pictures/pillow_reference.py)
        target_compile_definitions(brenvik_picture_shrink_bench PRIVATE PICTURE_REFERENCE_SCRIPT="${script}")
    endif()
endfunction()
list(APPEND deliveries_after pictures_add_bench)
