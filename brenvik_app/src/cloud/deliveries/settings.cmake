# The small views and sheets of the deliveries page: the assign-driver sheet, the big action button, the
# entry to the on-device AI page, day labels, the delivery settings sheet, the platform report and the
# platform badge. With their words and tests.
list(APPEND deliveries_sources
    delivery_settings_words.cpp delivery_settings_words.h
    day_labels.cpp day_labels.h
    assign_driver_sheet.cpp assign_driver_sheet.h
    ai_on_device_link.cpp ai_on_device_link.h
    platform_badge.cpp platform_badge.h
    delivery_settings_state.cpp delivery_settings_state.h
    platform_report_state.cpp platform_report_state.h)
list(APPEND deliveries_qml
    AssignDriverSheet.qml
    BigButton.qml
    AiOnDeviceLink.qml
    PlatformBadge.qml
    DeliverySettingsSheet.qml
    PlatformReportSheet.qml)
list(APPEND deliveries_tests
    tests/delivery_settings_host.h
    tests/delivery_settings_views.h
    tests/day_labels_test.cpp
    tests/assign_driver_sheet_test.cpp
    tests/big_button_test.cpp
    tests/platform_badge_test.cpp
    tests/delivery_settings_test.cpp
    tests/platform_report_test.cpp)
