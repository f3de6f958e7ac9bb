# The order bill opener with its two questions, the finish-order-payment dialog that the section home shows
# before an order with in-person money left is finished, and the driver's collect step of the hand-over.
list(APPEND pay_in_person_sources
    order_bill_words.cpp order_bill_words.h
    order_bill_opener.cpp order_bill_opener.h
    finish_order_payment.cpp finish_order_payment.h
    collect_payment_step.cpp collect_payment_step.h)
list(APPEND pay_in_person_qml
    PlatformPaymentDialog.qml
    AmountToCollectDialog.qml
    FinishOrderPaymentDialog.qml
    CollectPaymentStep.qml)
list(APPEND pay_in_person_tests
    tests/order_bill_opener_test.cpp
    tests/finish_order_payment_test.cpp
    tests/collect_payment_step_test.cpp
    tests/order_bill_views_test.cpp)
