# The business hub's card readers and stamp cards, with the control route that lays their answers. With its
# tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/hub.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/hub_routes_test.cpp)
