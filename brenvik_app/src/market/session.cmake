# The customer session: the customer side's state, its baskets per place (kept a day for a guest), the
# account it holds data for and the loads after start and sign-in.
list(APPEND market_sources
    customer_session.cpp customer_session.h
    customer_session_loads.cpp
    customer_session_follow_ups.cpp)
list(APPEND market_tests
    tests/customer_session_test.cpp
    tests/customer_session_paths_test.cpp)
