# Deleting one's account and the reports and blocks of content, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/safety.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/safety_routes_test.cpp)
