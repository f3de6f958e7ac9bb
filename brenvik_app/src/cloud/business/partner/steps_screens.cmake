# The onboarding screen's state with the frame its step bodies share; each body adds its own files.
list(APPEND business_sources
    partner/partner_step_body.cpp partner/partner_step_body.h
    partner/partner_onboarding_state.cpp partner/partner_onboarding_state.h)
foreach(body identity_body branches_body allergens_body agreement_body ownership_panel onboarding_screen)
    include(${CMAKE_CURRENT_LIST_DIR}/${body}.cmake OPTIONAL)
endforeach()
list(APPEND business_qml PartnerStepField.qml PartnerStepPair.qml PartnerStepHeading.qml)
