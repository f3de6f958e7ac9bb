# The consumer market's requests to a business: the record, its time rules and the REST operations.
# Whether a request is of today is the UK calendar day, read with the engine model's UK clock.
list(APPEND cloud_sources market_requests.cpp market_requests.h)
list(APPEND cloud_deps harlune_app_spec)
list(APPEND cloud_tests tests/market_request_test.cpp tests/e2e_market_requests_test.cpp)
