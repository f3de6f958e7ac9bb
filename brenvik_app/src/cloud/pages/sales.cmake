# The sales summary page: a place's last week as the service wrote it, its refresh and the Monday e-mail
# switch, with their requests, texts, state, view and tests.
list(APPEND money_sources
    sales/sales_requests.cpp sales/sales_requests.h
    sales/sales_texts.cpp sales/sales_texts.h
    sales/sales_summary_page.cpp sales/sales_summary_page.h)
list(APPEND money_qml SalesSummaryPage.qml)
list(APPEND money_tests
    tests/sales_fixture.h
    tests/sales_texts_test.cpp
    tests/sales_summary_test.cpp)
list(APPEND money_header_dirs sales)
# The words of order lines (Persian digits of money and percentages) and the loading placeholder.
if(NOT brenvik_cloud_business IN_LIST money_deps)
    list(APPEND money_deps brenvik_cloud_business)
endif()
if(NOT Brenvik.Skeleton IN_LIST money_qml_imports)
    list(APPEND money_qml_imports Brenvik.Skeleton)
endif()
