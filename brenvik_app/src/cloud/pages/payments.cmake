# The "Get paid online" page: the card payment account with the provider and its set-up links, how website
# customers pay, the recent card payments with refunds, the market's fee terms and the customer link; with
# their records, requests, texts, state and tests.
list(APPEND money_sources
    payments/payments_records.cpp payments/payments_records.h
    payments/payments_texts.cpp payments/payments_texts.h
    payments/payments_requests.cpp payments/payments_requests.h
    payments/payments_page.cpp payments/payments_page.h)
list(APPEND money_qml PaymentsPage.qml)
list(APPEND money_tests
    tests/payments_records_test.cpp
    tests/payments_texts_test.cpp
    tests/payments_flows_test.cpp
    tests/payments_fixture.h
    tests/payments_page_test.cpp)
# The words of order lines: Persian digits and separators of money.
if(NOT brenvik_cloud_business IN_LIST money_deps)
    list(APPEND money_deps brenvik_cloud_business)
endif()
list(APPEND money_header_dirs payments)
# The customer link's QR code; the tests read it back with ZXing-cpp.
if(NOT harlune_qr_cards_test_readers IN_LIST money_test_deps)
    list(APPEND money_test_deps harlune_qr_cards_test_readers)
endif()
if(NOT Brenvik.Skeleton IN_LIST money_qml_imports)
    list(APPEND money_qml_imports Brenvik.Skeleton)
endif()
