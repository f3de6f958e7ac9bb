# The small actions every cloud screen shares: running an action with its failure in the snack bar,
# opening an outside link, and showing numbers and links inside sentences.
list(APPEND purchase_sources
    shown_failure.cpp shown_failure.h run_showing_error.h
    external_link.cpp external_link.h
    link_texts.cpp link_texts.h)
list(APPEND purchase_tests
    tests/shared_actions_test.cpp)
