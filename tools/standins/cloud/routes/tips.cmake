# A business's service charge and staff tips, and a worker's own tip records.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tips.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/tips_routes_test.cpp)
