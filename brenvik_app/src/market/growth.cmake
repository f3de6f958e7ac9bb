# Growth codes: the normal form of a code, the code kept until sign-in and redeemed then (a restaurant's,
# else a friend's referral), the first-open and registration events, and the place touches that arrivals
# leave for after sign-in, sent once signed in.
list(APPEND market_sources
    growth_code.cpp growth_code.h
    code_result.h
    referred_by.cpp referred_by.h
    restaurant_touch.cpp restaurant_touch.h
    growth_codes.cpp growth_codes.h
    place_touches.cpp place_touches.h)
list(APPEND market_tests
    tests/growth_codes_test.cpp
    tests/growth_codes_standin_test.cpp
    tests/place_touches_test.cpp)
