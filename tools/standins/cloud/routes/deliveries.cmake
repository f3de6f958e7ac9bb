# A business's drivers on duty, the live driver board and the hand-over photos of deliveries, with the
# control routes that lay them. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/deliveries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delivery_evidence.h)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/deliveries_routes_test.cpp)
