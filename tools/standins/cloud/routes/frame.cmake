# A business's call credit and the connector help of the signed-in person, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frame.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/frame_routes_test.cpp)
