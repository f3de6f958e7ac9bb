# The partner record's requests and readers, and the table of the onboarding steps.
list(APPEND business_sources
    partner/partner_api.cpp partner/partner_api.h
    partner/partner_steps.cpp partner/partner_steps.h)
list(APPEND business_tests
    partner/tests/partner_api_test.cpp
    partner/tests/partner_readers_test.cpp
    partner/tests/partner_steps_test.cpp)
