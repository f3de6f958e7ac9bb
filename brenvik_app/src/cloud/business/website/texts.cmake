# The website's texts and page layout: its words, its pages' sections in order, new pages and pages taken
# off, read from and saved to the business's engine.
list(APPEND business_pages_sources
    website/failure_text_form.cpp website/failure_text_form.h
    website/website_texts_words.cpp website/website_texts_words.h
    website/website_text_field.cpp website/website_text_field.h
    website/website_page_card.cpp website/website_page_card.h
    website/website_texts_screen.cpp website/website_texts_screen.h)
list(APPEND business_pages_qml WebsiteTextsScreen.qml)
list(APPEND business_pages_tests
    website/tests/website_texts_screen_test.cpp
    website/tests/website_texts_view_test.cpp)
list(APPEND business_pages_deps brenvik_skeleton)
