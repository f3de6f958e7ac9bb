# A business's sales summary: places, last week's summary, the Monday e-mail and the control route
# "/_standin/marketing", with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/marketing.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/marketing_routes_test.cpp)
