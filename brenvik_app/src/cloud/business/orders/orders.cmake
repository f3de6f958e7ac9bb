# Order words and the decline and cancellation dialogs, used by every page that shows or answers orders.
list(APPEND business_sources
    orders/order_words.cpp orders/order_words.h
    orders/decline_reason.cpp orders/decline_reason.h
    orders/cancellation_dialogs.cpp orders/cancellation_dialogs.h)
# The views sit beside the library's CMakeLists.txt: the module serves its files from one folder.
list(APPEND business_qml
    OrderDialogFrame.qml
    DeclineReasonDialog.qml
    CancellationDecisionDialog.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR})
list(APPEND business_tests
    tests/order_words_test.cpp
    tests/refund_text_test.cpp
    tests/order_dialogs_test.cpp)
# Only the order dialogs draw their frame.
set_source_files_properties(OrderDialogFrame.qml PROPERTIES QT_QML_INTERNAL_TYPE TRUE)
