# The deliveries board's actions: give, confirm, reassign, reorder, best order, fix a location, finish
# without a driver, and the sheets and pages they open.
list(APPEND deliveries_sources
    deliveries_page_actions.cpp)
list(APPEND deliveries_tests
    tests/deliveries_page_actions_test.cpp
    tests/deliveries_page_engine_test.cpp)

set(deliveries_page_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/deliveries_page_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/scripted_deliveries_api.h)
function(deliveries_page_add_bench)
    brenvik_benchmark(brenvik_deliveries_page_bench
        SOURCES ${deliveries_page_bench_source}
        DEPS brenvik_deliveries harlune_ui_theme Qt6::Test)
endfunction()
list(APPEND deliveries_after deliveries_page_add_bench)
