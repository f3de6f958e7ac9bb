# The pay-in-person page: the bill shown with what is due, paid and left, the amount to take now and its tip,
# the reader view while a card or a link waits (asked for every 2 seconds), and the receipt of a closed bill.
list(APPEND pay_in_person_sources
    pay_in_person_page.cpp pay_in_person_page.h
    pay_parts_model.cpp pay_parts_model.h
    pay_page_words.cpp pay_page_words.h)
list(APPEND pay_in_person_qml PayInPersonPage.qml PayInPersonBillHead.qml)
list(APPEND pay_in_person_tests
    tests/pay_parts_model_test.cpp
    tests/pay_in_person_page_test.cpp
    tests/pay_in_person_view_test.cpp)

# Not run by the tests; added once the library exists.
set(pay_page_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/pay_page_bench.cpp)
function(pay_page_add_bench)
    brenvik_benchmark(brenvik_pay_page_bench
        SOURCES ${pay_page_bench_source}
        DEPS brenvik_pay_in_person brenvik_cloud_ui Qt6::QuickControls2)
endfunction()
cmake_language(DEFER CALL pay_page_add_bench)
