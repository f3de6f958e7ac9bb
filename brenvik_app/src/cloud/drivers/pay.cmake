# Driver pay: the pay rules and the texts of the pay pages, the rules form, and the page of a day's pay with
# its polling, the rules form it opens and its date picker.
list(APPEND drivers_sources
    pay/pay_words.cpp pay/pay_words.h
    pay/driver_pay_rules.cpp pay/driver_pay_rules.h
    pay/driver_pay_texts.cpp pay/driver_pay_texts.h
    pay/driver_pay_rules_form.cpp pay/driver_pay_rules_form.h
    pay/driver_pay_page_state.cpp pay/driver_pay_page_state.h)
list(APPEND drivers_qml
    DriverPayPage.qml
    DriverPayRulesPage.qml
    PayDriverCard.qml
    PayDatePicker.qml)
list(APPEND drivers_tests
    tests/driver_pay_rules_test.cpp
    tests/driver_pay_page_test.cpp
    tests/driver_pay_view_test.cpp)
