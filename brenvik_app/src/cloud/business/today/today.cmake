# The today dashboard's figures: "business.today" every 20 seconds while shown, its texts and the hour bars.
list(APPEND business_sources
    today/today_words.cpp today/today_words.h
    today/hour_bars.cpp today/hour_bars.h
    today/today_figures.cpp today/today_figures.h)
list(APPEND business_qml TodayFiguresPanel.qml TodayCard.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR})
list(APPEND business_deps harlune_model)
list(APPEND business_tests
    today/tests/today_reader_test.cpp
    today/tests/today_figures_test.cpp
    today/tests/today_view_test.cpp)
list(APPEND business_test_deps brenvik_remote_testing)

# Not run by the tests; added once the library exists.
set(today_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/today_bench.cpp)
function(today_add_bench)
    brenvik_benchmark(brenvik_today_bench
        SOURCES ${today_bench_source}
        DEPS brenvik_cloud_business Qt6::QuickControls2)
endfunction()
cmake_language(DEFER CALL today_add_bench)
