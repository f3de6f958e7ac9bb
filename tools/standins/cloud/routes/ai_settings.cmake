# A business's AI provider ("/api/t/{tenant}/ai") and its AI usage this month ("/api/t/{tenant}/billing/ai").
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ai_settings.cpp)
