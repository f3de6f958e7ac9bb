# The Transactions tab: one month of the business's website card takings, paged with "Show more", and
# the owner's statement from the platform; with its records, texts, views and tests.
list(APPEND money_sources
    transactions/website_takings.cpp transactions/website_takings.h
    transactions/transactions_texts.cpp transactions/transactions_texts.h
    transactions/transactions_page.cpp transactions/transactions_page.h)
list(APPEND money_qml
    TransactionsPage.qml TransactionsRow.qml TransactionsStats.qml TransactionsStatement.qml)
list(APPEND money_tests
    tests/transactions_fixture.h
    tests/transactions_records_test.cpp
    tests/transactions_texts_test.cpp
    tests/transactions_page_test.cpp)
list(APPEND money_header_dirs transactions)
list(APPEND money_qml_imports Brenvik.Skeleton)

# 2,000 rows to the first frame offscreen (goal: within 50 ms) and "Show more" of 500 rows. Not run by the
# tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS QuickControls2 Test)
brenvik_benchmark(brenvik_transactions_page_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/transactions_page_bench.cpp
    DEPS brenvik_money_pages Qt6::QuickControls2 Qt6::Test)
