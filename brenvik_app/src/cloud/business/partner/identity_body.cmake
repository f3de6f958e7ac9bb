# The identity step: who sells, with the company register's details and officers for a company.
list(APPEND business_sources
    partner/identity_body.cpp partner/identity_body.h)
list(APPEND business_qml IdentityBody.qml)
list(APPEND business_tests
    partner/tests/identity_body_test.cpp
    partner/tests/identity_body_view_test.cpp)
