# The message thread of one order: its cloud client and its words, and the page that shows it.
list(APPEND order_contact_sources
    order_contact_interfaces.h
    order_contact_api.cpp order_contact_api.h
    order_contact_words.cpp order_contact_words.h
    order_contact_messages_model.cpp order_contact_messages_model.h
    order_contact_page_state.cpp order_contact_page_state.h)
list(APPEND order_contact_qml
    OrderContactPage.qml
    OrderContactMessageCard.qml)

list(APPEND order_contact_tests
    tests/order_contact_api_test.cpp
    tests/order_contact_words_test.cpp
    tests/scripted_order_contact.h
    tests/order_contact_page_test.cpp
    tests/order_contact_page_standin_test.cpp
    tests/order_contact_view_test.cpp)
# The amounts of a swap proposal are isolated in Persian as the pay page's are.
list(APPEND order_contact_deps brenvik_pay_in_person)
