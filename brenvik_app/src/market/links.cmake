# The customer links' grammar: the place, menu, table and sign-in links, the arrival a link reads as, and the
# text each is kept as. The app's link dispatcher reads links with it; the customer session keeps arrivals.
list(APPEND market_sources
    link_query.cpp link_query.h
    place_link.cpp place_link.h
    table_link.cpp table_link.h
    place_arrival.cpp place_arrival.h
    sso_link.cpp sso_link.h)
list(APPEND market_tests
    tests/place_link_test.cpp)
