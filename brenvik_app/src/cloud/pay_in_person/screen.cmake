# The pay-in-person page as the hub opens it for a sale at the till.
list(APPEND pay_in_person_sources pay_in_person_screen.cpp pay_in_person_screen.h)
list(APPEND pay_in_person_qml PayInPersonScreen.qml)
list(APPEND pay_in_person_tests tests/pay_in_person_screen_test.cpp)
