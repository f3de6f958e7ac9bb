# The customer side of the market: browsing with a device token, orders, bookings, guest orders and claims,
# the customer's own data, attribution and baskets, with the built-in places fixture and their tests.
target_sources(cloud_standin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/customer.cpp ${CMAKE_CURRENT_LIST_DIR}/customer_me.cpp
    ${CMAKE_CURRENT_LIST_DIR}/customer_book.h)
qt_add_resources(cloud_standin_core cloud_standin_customer_market
    PREFIX /cloud_standin
    BASE ${CMAKE_CURRENT_LIST_DIR}/..
    FILES ${CMAKE_CURRENT_LIST_DIR}/../fixtures/customer_market.json)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/customer_routes_test.cpp)
