# The ownership panel of the onboarding screen: the service's check that the person runs the business.
list(APPEND business_sources
    partner/ownership_panel.cpp partner/ownership_panel.h)
list(APPEND business_qml OwnershipPanel.qml)
list(APPEND business_tests
    partner/tests/ownership_panel_test.cpp
    partner/tests/agreement_ownership_view_test.cpp)
set_property(SOURCE partner/tests/ownership_panel_test.cpp partner/tests/agreement_ownership_view_test.cpp
             APPEND PROPERTY COMPILE_DEFINITIONS
             CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
             CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
cmake_language(DEFER CALL add_dependencies brenvik_cloud_business_tests brenvik-cloud-standin)
