# Google's 28-day figures of a business's listing, and the control route "/_standin/google-performance"
# that lays another answer. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/google_performance.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/google_performance_routes_test.cpp)
