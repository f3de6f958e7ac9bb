# Typed money amounts and the small dialogs of the pay page: tip, refund, payment link, amount change, closing
# with less paid and the card taken on another machine.
list(APPEND pay_in_person_sources
    payment_amount.cpp payment_amount.h
    amounts_words.cpp amounts_words.h
    amounts_dialog.cpp amounts_dialog.h
    tip_amount_dialog.cpp tip_amount_dialog.h
    refund_amount_dialog.cpp refund_amount_dialog.h
    pay_link_dialog.cpp pay_link_dialog.h
    change_bill_amount_dialog.cpp change_bill_amount_dialog.h
    bill_confirms.cpp bill_confirms.h)
list(APPEND pay_in_person_qml
    AmountsDialogFrame.qml
    AmountsField.qml
    AmountsReasonField.qml
    TipAmountDialog.qml
    RefundAmountDialog.qml
    PayLinkDialog.qml
    ChangeBillAmountDialog.qml
    ShortReasonDialog.qml
    CardElsewhereDialog.qml)
list(APPEND pay_in_person_tests
    tests/payment_amount_test.cpp
    tests/amount_dialogs_test.cpp
    tests/bill_amount_dialogs_test.cpp
    tests/amounts_view_test.cpp)
