# The pay-in-person page as the hub opens it for a sale at the till, and as an order's "Take payment" opens
# it over the window.
list(APPEND pay_in_person_sources pay_in_person_screen.cpp pay_in_person_screen.h
    order_payment_page.cpp order_payment_page.h)
list(APPEND pay_in_person_qml PayInPersonScreen.qml OrderPaymentOverlay.qml)
list(APPEND pay_in_person_tests tests/pay_in_person_screen_test.cpp)
list(APPEND pay_in_person_deps brenvik_cloud_business)
