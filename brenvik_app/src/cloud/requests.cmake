# The account's and the business's smaller requests and the records they read.
list(APPEND cloud_sources
    business_requests.cpp business_requests.h
    statement_fee_scope.cpp statement_fee_scope.h)
list(APPEND cloud_tests
    tests/business_requests_test.cpp
    tests/e2e_business_requests_test.cpp)
# Signing in and up: the options, the requests and the session's operations, against the cloud stand-in.
list(APPEND cloud_sources
    auth_options.cpp auth_options.h
    auth_requests.cpp
    session_sign_in.cpp)
list(APPEND cloud_tests
    tests/sign_in_requests_test.cpp)
