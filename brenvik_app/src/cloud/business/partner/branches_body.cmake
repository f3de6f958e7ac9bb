# The premises step: the business's premises with their removal, and the form that adds one with the food
# hygiene rating finder.
list(APPEND business_sources
    partner/branches_body.cpp partner/branches_body.h)
list(APPEND business_qml BranchesBody.qml)
list(APPEND business_tests
    partner/tests/branches_body_test.cpp
    partner/tests/premises_allergens_view_test.cpp)
set_property(SOURCE partner/tests/branches_body_test.cpp partner/tests/premises_allergens_view_test.cpp
             APPEND PROPERTY COMPILE_DEFINITIONS
             CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
             CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
cmake_language(DEFER CALL add_dependencies brenvik_cloud_business_tests brenvik-cloud-standin)
