# The partner record's requests and readers, and the table of the onboarding steps.
list(APPEND business_sources
    partner/partner_api.cpp partner/partner_api.h
    partner/partner_steps.cpp partner/partner_steps.h)
list(APPEND business_tests
    partner/tests/partner_api_test.cpp
    partner/tests/partner_readers_test.cpp
    partner/tests/partner_steps_test.cpp)
# The requests are checked on the cloud stand-in.
set_property(SOURCE partner/tests/partner_api_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
             CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
cmake_language(DEFER CALL add_dependencies brenvik_cloud_business_tests brenvik-cloud-standin)
