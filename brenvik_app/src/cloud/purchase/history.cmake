# The purchase history: the business's purchases with their state, amount, refund and payment references,
# copied through the connector actions' clipboard; its record, request, texts, state, view and screen.
list(APPEND purchase_sources
    history/purchase_record.cpp history/purchase_record.h
    history/history_texts.cpp history/history_texts.h
    history/purchase_history_page.cpp history/purchase_history_page.h)
list(APPEND purchase_qml PurchaseHistoryPage.qml PurchaseHistoryScreen.qml)
list(APPEND purchase_tests
    tests/history_fixture.h
    tests/history_texts_test.cpp
    tests/history_page_test.cpp)
list(APPEND purchase_header_dirs history)
list(APPEND purchase_deps brenvik_cloud_connectors brenvik_cloud_business)
