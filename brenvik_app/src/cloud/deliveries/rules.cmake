# The rules and words every delivery view shares: delivered, cancelled, closed and arrived, the driver
# palette and short names, the error line, titles, status words, item counts and times of day.
list(APPEND deliveries_sources
    delivery_rules.cpp delivery_rules.h)
list(APPEND deliveries_tests
    tests/delivery_rules_test.cpp)
