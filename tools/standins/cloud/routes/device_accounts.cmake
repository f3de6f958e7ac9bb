# A business's device accounts ("/api/t/{tenant}/device-accounts") and the page a device signs in on with its setup link or code ("/device"), with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/device_accounts.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/device_accounts_routes_test.cpp)
