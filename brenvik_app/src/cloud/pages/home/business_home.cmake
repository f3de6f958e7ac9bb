# The business home page of the owners' frame with its texts, and the reviews shortcut with the overlay it
# opens.
list(APPEND home_sources
    business_home_texts.cpp business_home_texts.h
    business_home_page.cpp business_home_page.h
    reviews_shortcut.cpp reviews_shortcut.h)
list(APPEND home_qml BusinessHomePage.qml ReviewsShortcut.qml BusinessReviewsOverlay.qml)
list(APPEND home_tests
    tests/business_home_fixture.h
    tests/business_home_root_test.cpp
    tests/business_home_page_test.cpp
    tests/reviews_shortcut_test.cpp)
list(APPEND home_deps harlune_ui_calls harlune_ui_extras harlune_ui_shell brenvik_reviews_pages)
list(APPEND home_test_deps brenvik_remote_testing)
