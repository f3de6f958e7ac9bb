# The business settings screen with its social panel, the hub operations that pages outside the hub call,
# and their words.
list(APPEND hub_sources
    settings/social_account.cpp settings/social_account.h
    settings/social_words.cpp settings/social_words.h
    settings/social_panel.cpp settings/social_panel.h
    settings/settings_words.cpp settings/settings_words.h
    settings/business_settings.cpp settings/business_settings.h
    operations/recommendation_actions.cpp operations/recommendation_actions.h)
list(APPEND hub_qml SocialPanel.qml BusinessSettingsScreen.qml HubSettings.qml)
list(APPEND hub_tests
    settings/tests/social_account_test.cpp
    settings/tests/settings_fixture.h
    settings/tests/social_panel_test.cpp
    settings/tests/business_settings_test.cpp
    settings/tests/settings_engine_test.cpp
    operations/tests/recommendation_actions_test.cpp)
# The preview of the social panel is the market's own header and grid.
list(APPEND hub_deps brenvik_market_ui_shared)
# The generated type registration includes the states' headers by their bare names.
include_directories(${CMAKE_CURRENT_LIST_DIR})
