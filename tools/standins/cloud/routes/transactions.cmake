# A month of a business's website card takings, paged, from the card payments store; and the control route
# "/_standin/takings" that records payments at given times. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/transactions.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/transactions_routes_test.cpp)
