# Order words, badges, the acceptance bar, the take-payment button, the refund steps and the decline and
# cancellation dialogs, used by every page that shows or answers orders.
list(APPEND business_sources
    orders/order_words.cpp orders/order_words.h
    orders/business_order_words.cpp orders/business_order_words.h
    orders/order_badges.cpp orders/order_badges.h
    orders/order_acceptance_bar.cpp orders/order_acceptance_bar.h
    orders/refund_steps.cpp orders/refund_steps.h
    orders/take_order_payment.cpp orders/take_order_payment.h
    orders/decline_reason.cpp orders/decline_reason.h
    orders/cancellation_dialogs.cpp orders/cancellation_dialogs.h)
list(APPEND business_deps brenvik_wire)
# The views sit beside the library's CMakeLists.txt: the module serves its files from one folder.
list(APPEND business_qml
    OrderDialogFrame.qml
    DeclineReasonDialog.qml
    CancellationDecisionDialog.qml
    BusinessOrderBadge.qml
    BusinessOrderBadges.qml
    BusinessOrderKind.qml
    OrderAcceptanceBar.qml
    BusinessRefundSteps.qml
    TakeOrderPaymentButton.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR})
list(APPEND business_tests
    tests/order_words_test.cpp
    tests/refund_text_test.cpp
    tests/order_dialogs_test.cpp
    tests/order_badges_test.cpp
    tests/order_acceptance_bar_test.cpp
    tests/take_order_payment_test.cpp)
# Only the order dialogs draw their frame.
set_source_files_properties(OrderDialogFrame.qml PROPERTIES QT_QML_INTERNAL_TYPE TRUE)

# The benchmark needs the library, which is made after the fragments: deferred to the folder's end.
set(orders_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/order_words_bench.cpp)
function(orders_add_bench)
    brenvik_benchmark(brenvik_order_words_bench
        SOURCES ${orders_bench_source}
        DEPS brenvik_cloud_business)
endfunction()
cmake_language(DEFER CALL orders_add_bench)
