# A business's backups ("/api/t/{tenant}/backups", "/{id}/restore", "/{id}/download") and the one-time file links they hand out.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/backups.cpp)
