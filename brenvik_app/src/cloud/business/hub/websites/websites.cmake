# The websites screen: the website switch, the rows to the website's pages, the plan's allowance and the
# Google Maps guide; the pages it leads to come in from its host.
list(APPEND hub_sources
    websites/websites_layout.cpp websites/websites_layout.h
    websites/websites_words.cpp websites/websites_words.h
    websites/websites_screen.cpp websites/websites_screen.h
    websites/hub_visibility_state.cpp websites/hub_visibility_state.h)
# In the module's own folder, where the QML tools want its files.
list(APPEND hub_qml WebsitesScreen.qml HubVisibility.qml HubGoogleGuide.qml)
list(APPEND hub_tests
    websites/tests/websites_layout_test.cpp
    websites/tests/websites_screen_test.cpp)
# The generated type registration includes the states' headers by their bare names.
include_directories(${CMAKE_CURRENT_LIST_DIR})
