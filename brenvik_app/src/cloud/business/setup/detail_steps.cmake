# The set-up's contact, place, hours and photos steps: the business's public details, read from its engine
# and saved on Next (the photos as each is chosen).
list(APPEND business_pages_sources setup/setup_detail_steps.cpp setup/setup_detail_steps.h)
list(APPEND business_pages_qml SetupDetailsBody.qml SetupPlaceBody.qml SetupHoursBody.qml SetupPhotosBody.qml)
list(APPEND business_pages_tests setup/tests/setup_detail_steps_test.cpp)
list(APPEND business_pages_deps brenvik_actions harlune_ui_social_fields)
