# The paid visibility searches: the Pro panel over the cloud's status and searches, and the report of one
# search, with their words.
list(APPEND business_pages_sources
    visibility/visibility_pro_log.cpp visibility/visibility_pro_log.h
    visibility/visibility_pro_words.cpp visibility/visibility_pro_words.h
    visibility/visibility_pro_report.cpp visibility/visibility_pro_report.h
    visibility/visibility_pro_panel.cpp visibility/visibility_pro_panel.h)
list(APPEND business_pages_tests
    visibility/tests/visibility_pro_fixture.h
    visibility/tests/visibility_pro_report_test.cpp
    visibility/tests/visibility_pro_panel_test.cpp
    visibility/tests/visibility_pro_views_test.cpp)
list(APPEND business_pages_qml VisibilityProPanel.qml VisibilityProReport.qml)
