# The workspace's billing and plan records, the money and date texts, the billing requests, and the small
# answer readers the cloud records share.
list(APPEND cloud_sources
    account_dates.cpp account_dates.h
    answer_fields.cpp answer_fields.h
    billing.cpp billing.h
    billing_requests.cpp
    money.cpp money.h)
list(APPEND cloud_deps brenvik_l10n)
list(APPEND cloud_tests
    tests/billing_test.cpp
    tests/money_test.cpp
    tests/e2e_billing_requests_test.cpp)
