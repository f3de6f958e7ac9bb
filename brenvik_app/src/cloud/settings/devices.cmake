# Device accounts: the panel of the business's shared devices and self-service kiosks, its add and rename
# dialogs, and the setup dialog with the QR code of a device's one-time link (the tests read it back with
# ZXing-cpp).
list(APPEND settings_sources
    devices/device_words.cpp devices/device_words.h
    devices/device_requests.cpp devices/device_requests.h
    devices/device_setup.cpp devices/device_setup.h
    devices/device_dialogs.cpp devices/device_dialogs.h
    devices/device_accounts_panel.cpp devices/device_accounts_panel.h)
list(APPEND settings_qml DeviceAccountsPanel.qml DeviceAccountRow.qml AddDeviceDialog.qml DeviceNameDialog.qml
    DeviceSetupDialog.qml)
list(APPEND settings_tests
    tests/devices_fixture.h
    tests/devices_texts_test.cpp
    tests/devices_panel_test.cpp
    tests/devices_setup_test.cpp)
list(APPEND settings_header_dirs devices)
list(APPEND settings_test_deps harlune_qr_cards_test_readers)
