# The push service: device registration, message routing, ringing for customers' calls and answers to
# market requests, with its tests against the cloud stand-in.
list(APPEND push_calls_sources
    ../push/push.cpp ../push/push.h
    ../push/push_registration.cpp
    ../push/push_routing.cpp
    ../push/push_calls.cpp
    ../push/push_market.cpp
    ../push/push_messages.cpp ../push/push_messages.h
    ../push/push_navigator.h
    ../push/place_news_visit.cpp ../push/place_news_visit.h)
list(APPEND push_calls_deps brenvik_cloud_ui)
list(APPEND push_calls_tests
    ../push/tests/push_fixture.h
    ../push/tests/push_messages_test.cpp
    ../push/tests/push_registration_test.cpp
    ../push/tests/push_routing_test.cpp
    ../push/tests/push_calls_test.cpp
    ../push/tests/push_market_test.cpp)
# The section link comes from the business home's requests, as the program wires it.
list(APPEND push_calls_test_deps brenvik_home_pages)
# 1,000 messages through the routing: the time per message. Not run by the tests.
brenvik_benchmark(brenvik_push_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/../push/bench/push_routing_bench.cpp
    DEPS brenvik_push_calls)
