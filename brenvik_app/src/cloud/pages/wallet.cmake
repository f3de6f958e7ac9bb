# The business wallet: balances, gifts, this month against the spending limits, alerts, activity, top-ups in
# the browser and the limits dialog; its records, requests, texts, states, views and tests.
list(APPEND money_sources
    wallet/wallet_records.cpp wallet/wallet_records.h
    wallet/wallet_texts.cpp wallet/wallet_texts.h
    wallet/wallet_limits.cpp wallet/wallet_limits.h
    wallet/wallet_requests.cpp wallet/wallet_requests.h
    wallet/wallet_topup_section.cpp wallet/wallet_topup_section.h
    wallet/wallet_limits_button.cpp wallet/wallet_limits_button.h
    wallet/business_wallet_section.cpp wallet/business_wallet_section.h)
list(APPEND money_qml
    BusinessWalletSection.qml WalletBalanceTile.qml WalletSection.qml WalletGroupLabel.qml WalletBuyButton.qml
    WalletGrid.qml WalletTopupSection.qml WalletLimitsButton.qml WalletLimitsDialog.qml)
list(APPEND money_tests
    tests/wallet_fixture.h
    tests/wallet_records_test.cpp
    tests/wallet_texts_test.cpp
    tests/wallet_limits_test.cpp
    tests/wallet_section_test.cpp
    tests/wallet_actions_test.cpp)
list(APPEND money_header_dirs wallet)
list(APPEND money_qml_imports Brenvik.Skeleton)

# The wallet section with 1,000 activity rows: the time to its first frame offscreen (goal: within 50 ms).
# Not run by the tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS QuickControls2 Test)
brenvik_benchmark(brenvik_wallet_section_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/wallet_section_bench.cpp
    DEPS brenvik_money_pages Qt6::QuickControls2 Qt6::Test)
