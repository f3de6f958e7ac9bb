# The person's trusted devices: listed, removed one by one or all at once, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/trusted_devices.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/trusted_devices_routes_test.cpp)
