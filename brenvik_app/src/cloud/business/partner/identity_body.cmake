# The identity step: who sells, with the company register's details and officers for a company.
list(APPEND business_sources
    partner/identity_body.cpp partner/identity_body.h)
list(APPEND business_qml IdentityBody.qml)
list(APPEND business_tests
    partner/tests/identity_body_test.cpp
    partner/tests/identity_body_view_test.cpp)
set_property(SOURCE partner/tests/identity_body_test.cpp partner/tests/identity_body_view_test.cpp
             APPEND PROPERTY COMPILE_DEFINITIONS
             CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
             CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
cmake_language(DEFER CALL add_dependencies brenvik_cloud_business_tests brenvik-cloud-standin)
