# The support page with its ticket list, one conversation's screen with its photo flow and photo pictures,
# and their openers. Paths are from the claims folder.
list(APPEND claims_support_sources
    ../support/support_page_words.cpp ../support/support_page_words.h
    ../support/support_page.cpp ../support/support_page.h
    ../support/support_photo.cpp ../support/support_photo.h
    ../support/support_conversation.cpp ../support/support_conversation.h
    ../support/support_opener.cpp ../support/support_opener.h)
list(APPEND claims_support_deps brenvik_actions brenvik_market_ui_shared harlune_ui_shared harlune_ui_widgets)
list(APPEND claims_support_tests
    ../support/tests/support_page_test.cpp
    ../support/tests/support_conversation_test.cpp)
