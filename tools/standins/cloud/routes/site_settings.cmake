# A member's notification mute ("/api/t/{tenant}/notifications"), the websites ("/sites") and their management links ("/sites/{id}/manage-link"), domains ("/domains", "/{id}/move") and hand-overs ("/handovers/{id}"), with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/site_settings.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/site_settings_routes_test.cpp)
