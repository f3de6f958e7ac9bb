# Tap to Pay on a staff phone: the method channels to the native card terminal of Android and iPhone, and a
# scripted native side for the tests (this machine has no card terminal).
list(APPEND pay_in_person_sources
    native_tap_to_pay.cpp native_tap_to_pay.h
    android_tap_to_pay.cpp android_tap_to_pay.h
    ios_tap_to_pay.cpp ios_tap_to_pay.h)
list(APPEND pay_in_person_tests
    tests/scripted_tap_to_pay_native.h
    tests/tap_to_pay_test.cpp
    tests/tap_to_pay_standin_test.cpp)
