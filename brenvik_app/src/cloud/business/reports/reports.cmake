# The manager's reports page: the engine's standard and saved reports, the question that adds one, and the
# bar chart of a report's rows.
list(APPEND business_sources
    reports/report_words.cpp reports/report_words.h
    reports/report_chart.cpp reports/report_chart.h
    reports/manager_reports.cpp reports/manager_reports.h
    reports/driver_receipts.cpp reports/driver_receipts.h)
list(APPEND business_qml ReportsPage.qml ReportCard.qml DriverReceiptOrdersCard.qml DriverReceiptSwitch.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR})
list(APPEND business_deps brenvik_skeleton)
list(APPEND business_tests
    reports/tests/manager_reports_test.cpp
    reports/tests/report_chart_test.cpp
    reports/tests/driver_receipts_test.cpp
    reports/tests/reports_view_test.cpp
    reports/tests/driver_receipts_view_test.cpp)
