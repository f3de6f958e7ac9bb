# A business's new-order alert settings, read by members and changed in part by the owner and admins.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/order_alerts.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/order_alerts_routes_test.cpp)
