# A member's notification mute ("/api/t/{tenant}/notifications"), website management links ("/sites/{id}/manage-link"), domains ("/domains", "/{id}/move") and hand-overs ("/handovers/{id}").
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/site_settings.cpp)
