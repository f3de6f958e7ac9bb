# The connected AI apps page and its access dialog.
list(APPEND settings_sources
    connectors/connected_apps_words.cpp connectors/connected_apps_words.h
    connectors/connector_access_dialog.cpp connectors/connector_access_dialog.h
    connectors/connected_apps_page.cpp connectors/connected_apps_page.h)
list(APPEND settings_qml ConnectedAppsPage.qml ConnectedAppsScreen.qml ConnectorAccessDialog.qml ConnectionCard.qml)
list(APPEND settings_tests
    tests/connectors_fixture.h
    tests/connectors_access_dialog_test.cpp
    tests/connectors_page_test.cpp)
list(APPEND settings_header_dirs connectors)
list(APPEND settings_deps brenvik_cloud_connectors)
list(APPEND settings_qml_imports Brenvik.Cloud.Connectors)
