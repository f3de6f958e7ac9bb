# Device sign-in in front of the person: the offer above the cloud app's pages, the account page's switch and
# the sign-in screen's button, their shared texts, and the button's fingerprint icon.
list(APPEND sign_in_sources
    device_sign_in_texts.cpp device_sign_in_texts.h
    device_sign_in_view.cpp device_sign_in_view.h
    device_sign_in_offer.cpp device_sign_in_offer.h
    device_sign_in_setting.cpp device_sign_in_setting.h
    device_sign_in_button.cpp device_sign_in_button.h)
list(APPEND sign_in_qml DeviceSignInOffer.qml DeviceSignInSetting.qml DeviceSignInButton.qml)
list(APPEND sign_in_icons icons/sign_in_fingerprint.svg)
list(APPEND sign_in_tests
    tests/device_views_fixture.h
    tests/device_sign_in_texts_test.cpp
    tests/device_sign_in_offer_test.cpp
    tests/device_sign_in_button_test.cpp
    tests/device_sign_in_view_test.cpp)
