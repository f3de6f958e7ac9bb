# What the device keeps per business a person drives for, and its removal once they no longer do.
list(APPEND deliveries_sources
    history/business_history.cpp history/business_history.h)
list(APPEND deliveries_tests
    tests/business_history_test.cpp)
