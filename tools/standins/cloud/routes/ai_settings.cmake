# A business's AI provider ("/api/t/{tenant}/ai") and its AI usage this month ("/api/t/{tenant}/billing/ai"),
# with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ai_settings.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/ai_settings_routes_test.cpp)
