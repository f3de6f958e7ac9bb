# How the business forms read typed amounts and counts in Latin, Persian or Arabic digits.
list(APPEND business_sources
    numbers/business_number_input.cpp numbers/business_number_input.h)
list(APPEND business_tests tests/business_number_input_test.cpp)
