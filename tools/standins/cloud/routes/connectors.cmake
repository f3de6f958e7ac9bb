# The business's AI connector switches ("/api/t/{tenant}/connectors") and the person's connections ("/api/me/connectors/{id}").
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/connectors.cpp)
