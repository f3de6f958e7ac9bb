# The payment stage's screen: its state, its texts and its card icon.
list(APPEND sign_in_sources
    payment_screen_texts.cpp payment_screen_texts.h
    payment_screen.cpp payment_screen.h)
list(APPEND sign_in_qml PaymentScreen.qml)
list(APPEND sign_in_icons icons/payment_card.svg)
list(APPEND sign_in_tests
    tests/payment_fixture.h
    tests/payment_screen_texts_test.cpp
    tests/payment_screen_test.cpp
    tests/payment_screen_view_test.cpp)
