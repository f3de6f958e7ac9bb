# The menu import: stored menu photos and their list, the drafts that read pages into dishes, the review's
# rows, and the words.
list(APPEND business_pages_sources
    menu_import/menu_photo_api.cpp menu_import/menu_photo_api.h
    menu_import/menu_import_words.cpp menu_import/menu_import_words.h
    menu_import/menu_photo_list.cpp menu_import/menu_photo_list.h
    menu_import/business_menu_draft.cpp menu_import/business_menu_draft.h
    menu_import/saved_menu_draft.cpp menu_import/saved_menu_draft.h
    menu_import/saved_menu_review_model.cpp menu_import/saved_menu_review_model.h
    menu_import/saved_menu_import_page.cpp menu_import/saved_menu_import_page.h)
list(APPEND business_pages_qml MenuPhotoList.qml SavedMenuImportPage.qml SavedMenuReviewRow.qml
    SavedMenuColumns.qml)
list(APPEND business_pages_tests
    menu_import/tests/menu_photo_api_test.cpp
    menu_import/tests/menu_photo_list_test.cpp
    menu_import/tests/menu_draft_test.cpp
    menu_import/tests/saved_menu_import_test.cpp
    menu_import/tests/menu_reading_engine_test.cpp)
# The PDF pages and the photo preparation of the engine's own menu import.
list(APPEND business_pages_deps harlune_ui_menu_import)
# The start-up's on-device menu reader and the device model it runs on.
list(APPEND business_pages_deps brenvik_app_modes brenvik_local_ai)
# The engine pages' stand-in model, for the check that only the remote model has menu photos.
list(APPEND business_pages_test_deps harlune_ui_state_testing)
# The loopback OpenAI-compatible model the hosted engine reads menus with.
list(APPEND business_pages_test_deps harlune_engine_testing)
