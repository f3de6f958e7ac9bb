# The cloud Settings page with its tabs, the account page and its trusted devices panel, with their tests.
list(APPEND account_sources
    settings/settings_words.cpp settings/settings_words.h
    settings/cloud_settings.cpp settings/cloud_settings.h
    settings/account_page.cpp settings/account_page.h
    settings/trusted_devices.cpp settings/trusted_devices.h)
list(APPEND account_qml CloudSettings.qml AccountPage.qml TrustedDevicesPanel.qml LocalAiScreen.qml)
list(APPEND account_tests
    tests/settings_fixture.h
    tests/settings_words_test.cpp
    tests/settings_tabs_test.cpp
    tests/settings_account_page_test.cpp
    tests/settings_account_transfer_test.cpp
    tests/settings_trusted_devices_test.cpp
    tests/settings_ring_card_test.cpp)
# The general tab shows the local settings with the mode panel; the account page the legal links and the
# skeleton while a panel loads.
list(APPEND account_deps brenvik_app_modes brenvik_agreements brenvik_skeleton)
# The general tab starts with the card that lets calls and orders ring this device.
list(APPEND account_deps brenvik_push_ui)
# The account tab ends with the link to the on-device AI page.
list(APPEND account_deps brenvik_deliveries brenvik_local_ai)
# The generated type registration includes the states' headers by their bare names, whichever area's folder
# they are in; the library is made in ui/, after this fragment has run.
cmake_language(DEFER CALL target_include_directories brenvik_account_pages PRIVATE
               ${CMAKE_CURRENT_SOURCE_DIR}/settings ${CMAKE_CURRENT_SOURCE_DIR}/credentials
               ${CMAKE_CURRENT_SOURCE_DIR}/two_step ${CMAKE_CURRENT_SOURCE_DIR}/team)
