# A business's rewards: stamp cards, the till's scan and sales, reward customers, their seeds and the control
# route that lays them, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rewards.cpp ${CMAKE_CURRENT_LIST_DIR}/rewards.h
               ${CMAKE_CURRENT_LIST_DIR}/rewards_seeds.cpp ${CMAKE_CURRENT_LIST_DIR}/rewards_seeds.h)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/rewards_routes_test.cpp)
