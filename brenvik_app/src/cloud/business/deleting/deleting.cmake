# The record deletion sheet: old orders, bookings or calls deleted by filter after a preview, and the order
# sources its filter and the dashboard name.
list(APPEND business_sources
    deleting/order_source_kind.cpp deleting/order_source_kind.h
    deleting/delete_sheet_state.cpp deleting/delete_sheet_state.h)
list(APPEND business_qml DeleteSheetView.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR})
list(APPEND business_tests
    deleting/tests/record_deletion_test.cpp
    deleting/tests/record_deletion_view_test.cpp)
