# The backups tab: the business's stored backups with "Back up now", restore, download and cancelling the
# daily-backups add-on, polling while one runs; its records, requests, texts, view and dialogs, with tests.
list(APPEND settings_sources
    backups/backup_records.cpp backups/backup_records.h
    backups/backup_requests.cpp backups/backup_requests.h
    backups/backup_texts.cpp backups/backup_texts.h
    backups/backups_page.cpp backups/backups_page.h)
list(APPEND settings_qml BackupsPage.qml BackupRow.qml BackupRestoreDialog.qml BackupCancelDialog.qml)
list(APPEND settings_tests
    tests/backups_fixture.h
    tests/backups_texts_test.cpp
    tests/backups_page_test.cpp)
list(APPEND settings_header_dirs backups)
# Downloads open through the desktop's opener seam; the page shows the loading skeleton.
list(APPEND settings_deps brenvik_cloud_connectors brenvik_skeleton)
list(APPEND settings_qml_imports Brenvik.Skeleton)

# The page with 1,000 backups: the time to its first frame offscreen (goal: within 50 ms). Not run by the
# tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS QuickControls2 Test)
brenvik_benchmark(brenvik_backups_page_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/backups_page_bench.cpp
    DEPS brenvik_settings_pages Qt6::QuickControls2 Qt6::Test)
