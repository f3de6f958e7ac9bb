# The message thread of an order and the confirmation of the guest's e-mail address or phone, with tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/order_contact.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/order_contact_routes_test.cpp)
