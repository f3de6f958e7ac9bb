# The driver's duty: the tracking of each business (plans, motion, queued uploads), the device's own duty
# switch and the keeper that ties both to the signed-in session.
list(APPEND deliveries_sources
    tracking/driver_tracking.cpp tracking/driver_tracking.h
    tracking/self_duty.cpp tracking/self_duty.h
    tracking/driver_duty_keeper.cpp tracking/driver_duty_keeper.h)
list(APPEND deliveries_tests
    tests/tracking_doubles.h
    tests/driver_tracking_test.cpp
    tests/driver_tracking_upload_test.cpp
    tests/self_duty_test.cpp
    tests/duty_keeper_test.cpp)
