# The hub's tiles and cards (tile grid, section tile, "More" list, set-up card, English-wording switch), the
# frame its screens open in and the page host that opens them. The status tile and its badge live with the
# home's today card, which shows them too.
list(APPEND hub_sources
    hub_views_texts.cpp hub_views_texts.h
    hub_views.cpp hub_views.h
    hub_grid_flow.cpp hub_grid_flow.h
    business_language_switch.cpp business_language_switch.h)
list(APPEND hub_qml
    HubTileGrid.qml HubSectionTile.qml HubMore.qml HubSetupCard.qml BusinessLanguageSwitch.qml
    HubPage.qml HubSheet.qml HubDialog.qml HubPages.qml)
list(APPEND hub_tests
    tests/hub_views_fixture.h
    tests/hub_views_texts_test.cpp
    tests/hub_tiles_test.cpp
    tests/hub_cards_test.cpp
    tests/hub_pages_test.cpp
    tests/business_language_switch_test.cpp)
