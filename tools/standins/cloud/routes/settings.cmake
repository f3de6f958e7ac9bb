# A business's own-customer commission mode and its in-person checkout settings.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/settings.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/settings_routes_test.cpp)
