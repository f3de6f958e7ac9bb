# The allergens step: how the kitchen handles the 14 allergens, and the promise to keep them up to date.
list(APPEND business_sources
    partner/allergens_body.cpp partner/allergens_body.h)
list(APPEND business_qml AllergensBody.qml)
list(APPEND business_tests
    partner/tests/allergens_body_test.cpp)
set_property(SOURCE partner/tests/allergens_body_test.cpp
             APPEND PROPERTY COMPILE_DEFINITIONS
             CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
             CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
cmake_language(DEFER CALL add_dependencies brenvik_cloud_business_tests brenvik-cloud-standin)
