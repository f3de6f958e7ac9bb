# The allergens step: how the kitchen handles the 14 allergens, and the promise to keep them up to date.
list(APPEND business_sources
    partner/allergens_body.cpp partner/allergens_body.h)
list(APPEND business_qml AllergensBody.qml)
list(APPEND business_tests
    partner/tests/allergens_body_test.cpp)
