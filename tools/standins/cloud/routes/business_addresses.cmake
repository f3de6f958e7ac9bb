# The business addresses the cloud knows at a postcode, with the control route that lays them; with tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/business_addresses.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/business_addresses_routes_test.cpp)
