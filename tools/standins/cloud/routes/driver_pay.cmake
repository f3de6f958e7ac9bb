# The drivers' pay of a day and the pay rules, with the control route that lays a day's shifts and drops.
# With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/driver_pay.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/driver_pay_routes_test.cpp)
