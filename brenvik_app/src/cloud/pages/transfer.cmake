# Handing the business to a new owner: the owner's panel with its start behind the identity re-check and its
# cancel, and the offers to the signed-in person with take and decline; their records, requests, texts,
# states, views and tests against the cloud stand-in.
list(APPEND money_sources
    transfer/transfer_requests.cpp transfer/transfer_requests.h
    transfer/transfer_texts.cpp transfer/transfer_texts.h
    transfer/transfer_asks.cpp transfer/transfer_asks.h
    transfer/give_business_panel.cpp transfer/give_business_panel.h
    transfer/transfer_offers.cpp transfer/transfer_offers.h)
list(APPEND money_qml
    TransferGivePanel.qml TransferOffersPanel.qml TransferOfferCard.qml TransferAcceptDialog.qml)
list(APPEND money_tests
    tests/transfer_fixture.h
    tests/transfer_records_test.cpp
    tests/transfer_give_test.cpp
    tests/transfer_offers_test.cpp)
# The tests install the account pages' text form and identity re-check, as the account page does.
list(APPEND money_test_deps brenvik_account_pages)
list(APPEND money_header_dirs transfer)
