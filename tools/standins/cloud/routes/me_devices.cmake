# The person's push devices as a list, and whether each gets order updates.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/me_devices.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/me_devices_routes_test.cpp)
