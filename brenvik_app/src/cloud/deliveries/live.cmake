# The deliveries page's state and refresh cycle: the board, the drivers on duty and the live board loaded
# together, the polling while the page is visible, the page's words, and its ties to the map, sheets and
# hand-over check that other areas bring.
list(APPEND deliveries_sources
    deliveries_page_state.cpp deliveries_page_state.h
    deliveries_page_words.cpp deliveries_page_words.h
    deliveries_page_links.cpp deliveries_page_links.h
    poll_while_visible.cpp poll_while_visible.h)
list(APPEND deliveries_tests
    tests/deliveries_page_test_support.h
    tests/deliveries_page_refresh_test.cpp)

