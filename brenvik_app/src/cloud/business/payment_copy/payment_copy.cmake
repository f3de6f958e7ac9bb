# The Persian form of the fee and commission lines the cloud writes in English, used by the money pages.
list(APPEND business_sources
    payment_copy/payment_copy.cpp payment_copy/payment_copy.h)
list(APPEND business_tests
    tests/payment_copy_test.cpp)
