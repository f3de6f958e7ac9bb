# The visibility report page, with the wording of its checks and the count and date texts it shares with the
# recommendations section.
list(APPEND business_pages_sources
    visibility/visibility_texts.cpp visibility/visibility_texts.h
    visibility/visibility_copy.cpp visibility/visibility_copy.h
    visibility/visibility_page_words.cpp visibility/visibility_page_words.h
    visibility/visibility_page.cpp visibility/visibility_page.h)
list(APPEND business_pages_tests
    visibility/tests/visibility_texts_test.cpp
    visibility/tests/visibility_copy_test.cpp
    visibility/tests/visibility_page_fixture.h
    visibility/tests/visibility_page_state_test.cpp
    visibility/tests/visibility_page_view_test.cpp)
list(APPEND business_pages_qml VisibilityPage.qml FrameStaging.qml)
