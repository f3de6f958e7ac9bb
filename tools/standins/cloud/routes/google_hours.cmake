# The opening hours of a business's Google listing kept in step with its Brenvik hours, and the control
# route "/_standin/google-hours" that plays Google changing them. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/google_hours.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/google_hours_routes_test.cpp)
