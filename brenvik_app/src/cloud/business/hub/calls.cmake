# The calls screen with its phone check and set-up guide, and the devices screen with the card readers
# list and the tests that decide which device groups a person sees.
list(APPEND hub_sources
    phone_availability.cpp phone_availability.h
    calls_screen.cpp calls_screen.h
    phone_setup_guide.cpp phone_setup_guide.h
    devices_access.cpp devices_access.h
    devices_screen.cpp devices_screen.h)
list(APPEND hub_qml CallsScreen.qml PhoneSetupGuide.qml DevicesScreen.qml)
list(APPEND hub_tests
    tests/calls_fixture.h
    tests/phone_availability_test.cpp
    tests/calls_screen_test.cpp
    tests/phone_setup_guide_test.cpp
    tests/devices_screen_test.cpp)
list(APPEND hub_deps harlune_ui_calls harlune_ui_lines harlune_ui_shell harlune_ui_extras brenvik_printing_pages
    brenvik_environment)
