# A website's address and its own domains, with the control route "/_standin/website" that moves domains on
# and lays the address. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/website.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/website_routes_test.cpp)
