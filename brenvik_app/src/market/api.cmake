# The market client: places with the anonymous browse token and its challenge, the customer's orders,
# bookings, guest orders, favourites, default place, preferences, analytics consent and growth requests.
list(APPEND market_sources
    market_api.cpp market_api.h
    market_api_answers.h
    market_api_install_referrer.h)
list(APPEND market_tests
    tests/market_api_fixture.h
    tests/market_api_browse_test.cpp
    tests/market_api_standin_test.cpp)
