# Orders kept from drivers' receipt scans, and the business's switch that keeps them.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/figures.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/figures_routes_test.cpp)
