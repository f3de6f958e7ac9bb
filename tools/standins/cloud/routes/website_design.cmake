# A website's design (its theme and palette) and the design preview pages made from the engine's restaurant
# themes. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/website_design.cpp)
target_link_libraries(cloud_standin_core PUBLIC harlune_site_pages)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/website_design_routes_test.cpp)
