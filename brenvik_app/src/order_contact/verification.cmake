# The guest's confirmation of the e-mail address or phone number that an order's replies reach.
list(APPEND order_contact_sources
    guest_order_verification_card.cpp guest_order_verification_card.h
    guest_order_email_card.cpp guest_order_email_card.h
    guest_order_phone_card.cpp guest_order_phone_card.h)
list(APPEND order_contact_qml
    GuestOrderVerificationView.qml)
list(APPEND order_contact_tests
    tests/guest_cards_test.cpp)
