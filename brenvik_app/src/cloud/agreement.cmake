# Accepting the business terms (for the current workspace, and for the account), joining the business app
# and a business's consent to AI training.
list(APPEND cloud_sources agreement_requests.cpp agreement_requests.h)
list(APPEND cloud_tests tests/e2e_agreement_requests_test.cpp)
