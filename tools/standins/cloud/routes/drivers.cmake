# The driver's own duty and position uploads, with the control route that puts a driver on duty. With its
# tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/drivers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delivery_drivers.h)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/drivers_routes_test.cpp)
