# The commission, in-person checkout and VAT sections of the business settings, and the live restaurant card.
list(APPEND business_sources
    settings/setting_section.cpp settings/setting_section.h
    settings/own_customer_fee.cpp settings/own_customer_fee.h
    settings/own_customer_fee_setting.cpp settings/own_customer_fee_setting.h
    settings/in_person_checkout_setting.cpp settings/in_person_checkout_setting.h
    settings/restaurant_vat_setting.cpp settings/restaurant_vat_setting.h
    settings/restaurant_workspace_card.cpp settings/restaurant_workspace_card.h)
list(APPEND business_tests
    settings/tests/payment_copy_table_test.cpp
    settings/tests/own_customer_fee_test.cpp
    settings/tests/in_person_checkout_test.cpp
    settings/tests/restaurant_vat_test.cpp
    settings/tests/workspace_card_test.cpp)
list(APPEND business_test_deps brenvik_remote_model)

# Not run by the tests; added once the library exists.
set(fees_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/payment_copy_bench.cpp)
function(fees_add_bench)
    brenvik_benchmark(brenvik_payment_copy_bench
        SOURCES ${fees_bench_source}
        DEPS brenvik_cloud_business)
endfunction()
cmake_language(DEFER CALL fees_add_bench)
list(APPEND business_qml
    OwnCustomerFeeSection.qml
    InPersonCheckoutSection.qml
    RestaurantVatPanel.qml
    RestaurantWorkspaceCardView.qml)
list(APPEND business_tests settings/tests/settings_views_test.cpp)
