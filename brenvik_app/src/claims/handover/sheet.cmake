# The door problem sheet with its contact attempts, evidence photos and contactless finish, the card that
# hands the order over without the customer's code, and the photo picker every hand-over photo goes
# through.
list(APPEND claims_support_sources
    handover/door_sheet_words.cpp handover/door_sheet_words.h
    handover/door_photo.cpp handover/door_photo.h
    handover/without_code_handover.cpp handover/without_code_handover.h
    handover/door_problem_sheet.cpp handover/door_problem_sheet.h)
list(APPEND claims_support_deps brenvik_market_ui_shared brenvik_app_views brenvik_l10n harlune_ui_shared
     harlune_ui_widgets)
list(APPEND claims_support_tests
    handover/tests/door_photo_test.cpp
    handover/tests/door_problem_sheet_test.cpp
    handover/tests/without_code_test.cpp)
