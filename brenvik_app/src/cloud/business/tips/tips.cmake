# Staff tips: the service charge and tips page with its allocation dialog, the worker's own tip records
# and the words and money texts they share.
list(APPEND business_sources
    tips/tip_words.cpp tips/tip_words.h
    tips/staff_tip_allocation.cpp tips/staff_tip_allocation.h
    tips/staff_tips_page.cpp tips/staff_tips_page.h
    tips/my_tip_records_page.cpp tips/my_tip_records_page.h)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR})
list(APPEND business_tests
    tips/tests/tip_words_test.cpp
    tips/tests/staff_tips_page_test.cpp
    tips/tests/my_tip_records_test.cpp)
list(APPEND business_test_deps brenvik_remote_model)
list(APPEND business_qml
    TipsFold.qml
    TipsSwitch.qml
    TipsSections.qml
    TipsAllocationDialog.qml
    TipsStaffPage.qml
    TipsRecordsPage.qml
    TipsRecordsScreen.qml)
# Only the tips pages draw these.
set_source_files_properties(TipsFold.qml TipsSwitch.qml TipsSections.qml PROPERTIES QT_QML_INTERNAL_TYPE TRUE)
list(APPEND business_tests tips/tests/tips_views_test.cpp)
