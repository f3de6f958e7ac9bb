# The message thread of one order: its cloud client and its words.
list(APPEND order_contact_sources
    order_contact_interfaces.h
    order_contact_api.cpp order_contact_api.h
    order_contact_words.cpp order_contact_words.h)
list(APPEND order_contact_tests
    tests/order_contact_api_test.cpp
    tests/order_contact_words_test.cpp)
