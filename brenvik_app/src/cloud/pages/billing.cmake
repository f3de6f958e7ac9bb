# The Plan & billing page: the business's package and its status, the month's usage, the website and the
# numbers paid monthly with their cancellations, the plan chooser and minute packs bought in the browser,
# the payment and terms banners, and the page's own screen; with their records, requests, texts and tests.
list(APPEND money_sources
    billing/usage.cpp billing/usage.h
    billing/billing_requests.cpp billing/billing_requests.h
    billing/billing_texts.cpp billing/billing_texts.h
    billing/payment_banners.cpp billing/payment_banners.h
    billing/billing_page.cpp billing/billing_page.h
    billing/billing_hooks.cpp billing/billing_hooks.h)
list(APPEND money_qml
    BillingPage.qml BillingScreen.qml BillingPackagePanel.qml BillingUsagePanel.qml BillingRows.qml
    BillingCancelDialog.qml PaymentProblemBanner.qml UnpaidPlanBanner.qml TermsChangeBanner.qml)
list(APPEND money_tests
    tests/billing_fixture.h
    tests/billing_texts_test.cpp
    tests/billing_page_test.cpp
    tests/billing_banners_test.cpp
    tests/billing_hooks_test.cpp
    tests/purchase_flows_test.cpp)
# One purchase is paid in headless Chromium, which takes several cores.
list(APPEND money_test_locks "PurchaseInChromium*=chromium")
list(APPEND money_header_dirs billing)
list(APPEND money_qml_imports Brenvik.Settings Brenvik.SignIn Brenvik.Skeleton)

# The page of a current-catalogue business with its wallet of 1,000 activity rows: the time to its first
# frame offscreen (goal: within 50 ms). Not run by the tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS QuickControls2 Test)
brenvik_benchmark(brenvik_billing_page_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/billing_page_bench.cpp
    DEPS brenvik_money_pages Qt6::QuickControls2 Qt6::Test)
