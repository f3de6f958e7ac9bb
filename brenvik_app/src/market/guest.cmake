# Guest orders and claims: the guest orders of this device (ids in the preferences, tokens in the token
# vault), the pending guest order of a link, the claim of guest orders for the signed-in account, and the
# table receipts that links hand over, claimed one by one once signed in.
list(APPEND market_sources
    guest_orders.cpp guest_orders.h
    guest_order_claims.cpp guest_order_claims.h
    table_receipt.cpp table_receipt.h
    table_api.cpp table_api.h
    table_claims.cpp table_claims.h)
list(APPEND market_tests
    tests/guest_orders_test.cpp
    tests/guest_order_claims_test.cpp
    tests/table_claims_test.cpp)
