# The engine fronts of the business pages: each feature reached through a replaceable factory over the page's
# engine model, and the deletion run; then what is built on them: the order problem call with its cancel-call
# switch, and the dining-room screen sheet. The customers front (website members and their points) serves
# the hub's customers screen and the customer messages page.
list(APPEND business_sources
    engine/engine_fronts.cpp engine/engine_fronts.h
    engine/calls_api.cpp engine/calls_api.h
    engine/order_calls_api.cpp engine/order_calls_api.h
    engine/deletion_api.cpp engine/deletion_api.h
    engine/today_api.cpp engine/today_api.h
    engine/website_member.cpp engine/website_member.h
    engine/customers_api.cpp engine/customers_api.h
    engine/delete_sheet.cpp engine/delete_sheet.h
    orders/calls/problem_call.cpp orders/calls/problem_call.h
    orders/calls/cancel_call_switch.cpp orders/calls/cancel_call_switch.h
    orders/screen/screen_sheet.cpp orders/screen/screen_sheet.h)
list(APPEND business_qml
    ProblemCallDialog.qml
    OrderProblemCallButton.qml
    CancelCallSwitch.qml
    ScreenSheet.qml
    ScreenSheetDialog.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR}/../orders/calls ${CMAKE_CURRENT_LIST_DIR}/../orders/screen)
list(APPEND business_deps brenvik_remote_services platform_desktop)
list(APPEND business_tests
    tests/shared_engine_test.h
    tests/engine_fronts_test.cpp
    tests/website_member_test.cpp
    tests/problem_call_test.cpp
    tests/screen_sheet_test.cpp)
list(APPEND business_test_deps brenvik_remote_testing)
# Only the problem call's button opens its dialog.
set_source_files_properties(ProblemCallDialog.qml PROPERTIES QT_QML_INTERNAL_TYPE TRUE)
