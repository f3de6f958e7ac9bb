# The push client over the cloud stand-in's relay, for desktops without a push service, with its tests
# against the stand-in.
list(APPEND push_calls_sources ../push/loopback_push_client.cpp ../push/loopback_push_client.h)
list(APPEND push_calls_tests ../push/tests/loopback_push_client_test.cpp)
