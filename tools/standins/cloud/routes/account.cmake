# The signed-in person's own account: name, password, re-check codes, e-mail change, trusted devices.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/account.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/account_routes_test.cpp)
