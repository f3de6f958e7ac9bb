# Handing a business to a new owner: the owner's start, confirmation and cancel, the new owner's offers with
# accept and decline, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/transfer.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/transfer_routes_test.cpp)
