# The visibility report of a business's website and its scans, with a control route that lays reports and
# scan answers.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/visibility.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/visibility_routes_test.cpp)
