# The premises step: the business's premises with their removal, and the form that adds one with the food
# hygiene rating finder.
list(APPEND business_sources
    partner/branches_body.cpp partner/branches_body.h)
list(APPEND business_qml BranchesBody.qml)
list(APPEND business_tests
    partner/tests/branches_body_test.cpp
    partner/tests/premises_allergens_view_test.cpp)
