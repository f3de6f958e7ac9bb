# A business's Google Business Profile connection with its consent page, and the control route
# "/_standin/google" that lays the profile and moves the manager invitation. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/google.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/google_routes_test.cpp)
