# A business's own and Google reviews with their replies and suggested replies, and the control route
# "/_standin/reviews" that lays them. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/reviews.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/reviews_routes_test.cpp)
