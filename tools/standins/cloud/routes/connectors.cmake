# The business's AI connector switches ("/api/t/{tenant}/connectors") and the person's connections ("/api/me/connectors/{id}").
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/connectors.cpp ${CMAKE_CURRENT_LIST_DIR}/connectors.h)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/connectors_routes_test.cpp)
