# The business set-up flow: its steps table, the draft, the cloud requests it makes, the flow's state, the
# step bodies' shared state and the type and name steps.
list(APPEND business_pages_sources
    setup/setup_words.cpp setup/setup_words.h
    setup/setup_steps.cpp setup/setup_steps.h
    setup/setup_names.cpp setup/setup_names.h
    setup/setup_draft.cpp setup/setup_draft.h
    setup/setup_cloud.cpp setup/setup_cloud.h
    setup/setup_body.cpp setup/setup_body.h
    setup/setup_flow.cpp setup/setup_flow.h
    setup/setup_first_steps.cpp setup/setup_first_steps.h)
list(APPEND business_pages_qml
    BusinessSetupPage.qml BusinessSetupFlow.qml SetupChoice.qml SetupStepBody.qml SetupTypeBody.qml SetupNameBody.qml)
list(APPEND business_pages_tests
    setup/tests/setup_steps_test.cpp
    setup/tests/setup_flow_fixture.h
    setup/tests/setup_flow_test.cpp
    setup/tests/setup_first_steps_test.cpp
    setup/tests/business_setup_page_test.cpp)
list(APPEND business_pages_deps brenvik_app_place brenvik_cloud_connectors brenvik_sign_in)
