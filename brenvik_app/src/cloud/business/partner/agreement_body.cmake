# The agreement step: the partner agreement, the versions already accepted with their signed copies, and the
# signature form.
list(APPEND business_sources
    partner/agreement_body.cpp partner/agreement_body.h)
list(APPEND business_qml AgreementBody.qml SignedCopyDialog.qml)
# The agreement text is shown by the agreements package's view.
list(APPEND business_deps brenvik_agreements)
list(APPEND business_tests
    partner/tests/agreement_body_test.cpp)
set_property(SOURCE partner/tests/agreement_body_test.cpp
             APPEND PROPERTY COMPILE_DEFINITIONS
             CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
             CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
cmake_language(DEFER CALL add_dependencies brenvik_cloud_business_tests brenvik-cloud-standin)
