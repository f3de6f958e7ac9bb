# The customers screen: website members with their points from the engine (the customers front is one of the
# business pages' engine fronts) and the member sheet that adds or takes off points.
list(APPEND hub_sources
    customers_texts.cpp customers_texts.h
    member_list_model.cpp member_list_model.h
    customers_screen.cpp customers_screen.h
    member_sheet.cpp member_sheet.h)
list(APPEND hub_qml CustomersScreen.qml MemberSheet.qml)
list(APPEND hub_tests
    tests/customers_fixture.h
    tests/customers_texts_test.cpp
    tests/customers_screen_test.cpp
    tests/member_sheet_test.cpp
    tests/customers_view_test.cpp)
# The tests write the stand-in's members file before its engine starts.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
list(APPEND hub_test_deps PkgConfig::SQLITE3)

# The library is made in ui/ after the fragments, so the benchmark is added once the folder is read.
set(customers_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/customers_search_bench.cpp)
function(customers_add_bench)
    brenvik_benchmark(brenvik_customers_search_bench
        SOURCES ${customers_bench_source}
        DEPS brenvik_hub)
endfunction()
cmake_language(DEFER CALL customers_add_bench)
