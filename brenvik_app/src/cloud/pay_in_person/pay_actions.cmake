# What the pay page's money controls do: payments by each tender, refunds, amount changes and closing short,
# each money-moving request kept with its id and body until the service answers.
list(APPEND pay_in_person_sources
    pay_page_actions.cpp pay_page_actions.h)
list(APPEND pay_in_person_tests
    tests/pay_page_actions_test.cpp)
