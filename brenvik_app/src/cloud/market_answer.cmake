# Answering a market request from a notification with the sign-in this device saved.
list(APPEND cloud_sources market_answer.cpp market_answer.h)
list(APPEND cloud_tests tests/e2e_market_answer_test.cpp)
