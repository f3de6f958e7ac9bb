# The business home's today card with its status tiles, and the phone ordering panel over the engine's
# agents and skills.
list(APPEND home_sources
    home_today_texts.cpp home_today_texts.h
    home_today.cpp home_today.h
    phone_ordering_setup.cpp phone_ordering_setup.h)
list(APPEND home_qml HubBadge.qml HubStatusTile.qml HomeToday.qml PhoneOrderingSetup.qml)
list(APPEND home_tests
    tests/today_fixture.h
    tests/home_today_test.cpp
    tests/phone_ordering_setup_test.cpp)
list(APPEND home_deps brenvik_cloud_business brenvik_remote_services harlune_ui_calls harlune_ui_extras)
list(APPEND home_test_deps brenvik_remote_testing)
