# A business's card payments for website orders: the payment account, the provider's onboarding and payouts
# pages over TLS, the website payment mode, the recent payments and refunds, the market's fee terms and
# customer links, and the control route "/_standin/payments"; with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/payments.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/payments_state.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/payments_state.h)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/payments_routes_test.cpp)
