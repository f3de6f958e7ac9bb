# The website's level: a page with online ordering, with or without table bookings, read and saved per site.
list(APPEND business_pages_sources
    website/website_level_picker.cpp website/website_level_picker.h)
list(APPEND business_pages_qml WebsiteLevelPicker.qml)
list(APPEND business_pages_tests
    website/tests/website_level_picker_test.cpp
    website/tests/website_level_view_test.cpp)
list(APPEND business_pages_deps brenvik_skeleton)
