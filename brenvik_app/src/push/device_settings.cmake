# This device's notification settings: the order alerts switch, the notification permission row and the
# card that asks to let calls and orders ring here, with their view tests against the cloud stand-in.
list(APPEND push_sources
    notification_prompts.cpp notification_prompts.h
    device_settings_words.cpp device_settings_words.h
    device_order_alerts_switch.cpp device_order_alerts_switch.h
    notification_button.cpp notification_button.h
    ring_this_phone_card.cpp ring_this_phone_card.h)
list(APPEND push_qml
    DeviceOrderAlertsSwitch.qml
    NotificationButton.qml
    RingThisPhoneCard.qml)
list(APPEND push_tests
    tests/device_settings_fixture.h
    tests/device_order_alerts_view_test.cpp
    tests/notification_prompts_view_test.cpp)
