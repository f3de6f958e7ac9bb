# The driver's position: the fixes and watch plans, the device's location source over Qt Positioning, the
# queue of fixes waiting for upload, and the driver's calls to the cloud (duty and positions).
find_package(Qt6 6.4 REQUIRED COMPONENTS Positioning)
list(APPEND deliveries_sources
    tracking/position_fix.h
    tracking/track_plan.cpp tracking/track_plan.h
    tracking/location_source.cpp tracking/location_source.h
    tracking/device_location_source.cpp tracking/device_location_source.h
    tracking/position_queue.cpp tracking/position_queue.h)
list(APPEND deliveries_deps brenvik_app_place Qt6::Positioning)
list(APPEND deliveries_tests
    tests/location_test_doubles.h
    tests/location_source_test.cpp
    tests/position_queue_test.cpp
    tests/driver_control_test.cpp
    tests/nmea_track_test.cpp)
