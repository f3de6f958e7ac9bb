# A business's growth campaigns and the apps' growth events, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/growth.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/growth_routes_test.cpp)
