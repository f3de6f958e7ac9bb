# Pairing a business's card readers by the code a reader shows (a simulated one in test mode) and forgetting
# them. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/card_readers.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/card_readers_routes_test.cpp)
