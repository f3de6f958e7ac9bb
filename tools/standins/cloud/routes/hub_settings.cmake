# The business settings' Instagram account with its feed, the actions on visibility recommendations, and the
# control route that lays a feed and an account's trouble. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/hub_settings.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/hub_settings_routes_test.cpp)
