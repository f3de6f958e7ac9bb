# The release notes of each app and the seen reports, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/releases.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/releases_routes_test.cpp)
