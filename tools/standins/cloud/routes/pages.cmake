# The staff's section link "/api/t/{tenant}/section-link" and the control route "/_standin/section-link",
# with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pages.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/pages_routes_test.cpp)
