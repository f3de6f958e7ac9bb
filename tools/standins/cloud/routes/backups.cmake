# A business's backups ("/api/t/{tenant}/backups", "/{id}/restore", "/{id}/download"), cancelling the daily
# backups add-on ("/billing/cancel") and the one-time file links they hand out, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/backups.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/backups_routes_test.cpp)
