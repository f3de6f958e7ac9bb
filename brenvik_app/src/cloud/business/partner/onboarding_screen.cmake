# The partner onboarding screen: the status card, the step frame with Back and forward, and the card payments
# step. The other steps' bodies and the ownership panel come with their own fragments.
list(APPEND business_sources partner/payments_body.cpp partner/payments_body.h)
list(APPEND business_qml PaymentsBody.qml PartnerStatusCard.qml PartnerOnboardingScreen.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR})
list(APPEND business_deps brenvik_skeleton)
list(APPEND business_tests
    partner/tests/partner_onboarding_test.cpp
    partner/tests/partner_onboarding_view_test.cpp)
list(APPEND business_test_deps brenvik_remote_model)

# Not run by the tests; made once the library exists.
set(onboarding_screen_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/onboarding_screen_bench.cpp)
function(onboarding_screen_add_bench)
    brenvik_benchmark(brenvik_partner_onboarding_bench
        SOURCES ${onboarding_screen_bench_source}
        DEPS brenvik_cloud_business platform_testing Qt6::QuickControls2)
    if(TARGET brenvik_partner_onboarding_bench)
        add_dependencies(brenvik_partner_onboarding_bench brenvik-cloud-standin)
        target_compile_definitions(brenvik_partner_onboarding_bench PRIVATE
            CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
            CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
    endif()
endfunction()
cmake_language(DEFER CALL onboarding_screen_add_bench)
