# The hub's data: the business overview, the scope handed to the sections, the table of sections, and the
# hub's state with its screen, with their tests and the first-frame benchmark.
list(APPEND hub_sources
    business_overview.cpp business_overview.h
    hub_scope.cpp hub_scope.h
    hub_sections.cpp hub_sections.h
    hub_navigator.cpp hub_navigator.h
    business_hub.cpp business_hub.h)
list(APPEND hub_qml BusinessHub.qml)
list(APPEND hub_tests
    tests/hub_data_test.cpp
    tests/hub_state_fixture.h
    tests/business_hub_test.cpp
    tests/business_hub_view_test.cpp)
list(APPEND hub_deps brenvik_web_place harlune_ui_shell harlune_ui_extras brenvik_environment)
# The view test shows the hub over an engine model that is not a link.
list(APPEND hub_test_deps harlune_ui_state_testing)

# The library is made in ui/ after the fragments, so the benchmark is added once the folder is read.
set(hub_data_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/business_hub_bench.cpp)
function(hub_data_add_bench)
    brenvik_benchmark(brenvik_business_hub_bench
        SOURCES ${hub_data_bench_source}
        DEPS brenvik_hub Qt6::Test)
endfunction()
cmake_language(DEFER CALL hub_data_add_bench)
