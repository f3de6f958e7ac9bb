# The phone's routing for the drivers' arrival times: the standard chain (the public road router behind
# its cache, then the straight-line estimate), the replaceable factory that hands it out, and the driving
# kit that holds it for the run.
list(APPEND deliveries_sources
    navigation/driving_kit.h
    navigation/phone_routing.cpp navigation/phone_routing.h)
list(APPEND deliveries_tests
    tests/phone_routing_test.cpp)
