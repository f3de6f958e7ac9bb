# The ownership panel of the onboarding screen: the service's check that the person runs the business.
list(APPEND business_sources
    partner/ownership_panel.cpp partner/ownership_panel.h)
list(APPEND business_qml OwnershipPanel.qml)
list(APPEND business_tests
    partner/tests/ownership_panel_test.cpp
    partner/tests/agreement_ownership_view_test.cpp)
