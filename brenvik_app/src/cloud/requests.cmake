# The account's and the business's smaller requests and the records they read.
list(APPEND cloud_sources
    business_requests.cpp business_requests.h
    order_alerts.cpp order_alerts.h
    statement_fee_scope.cpp statement_fee_scope.h)
list(APPEND cloud_tests
    tests/business_requests_test.cpp
    tests/e2e_business_requests_test.cpp
    tests/order_alerts_test.cpp)
# Signing in and up: the options, the requests and the session's operations, against the cloud stand-in.
list(APPEND cloud_sources
    auth_options.cpp auth_options.h
    auth_requests.cpp
    session_sign_in.cpp)
list(APPEND cloud_tests
    tests/sign_in_requests_test.cpp)
# Codes and links that prove the person: step-up, e-mail links, phone sign-in, password recovery and the
# signed-in person's phone.
list(APPEND cloud_sources
    verification_requests.cpp
    # Reading e-mail links, beside the slots the session takes them from.
    email_link.cpp)
list(APPEND cloud_tests
    tests/step_up_settings_test.cpp
    tests/verification_requests_test.cpp
    tests/email_link_test.cpp)
