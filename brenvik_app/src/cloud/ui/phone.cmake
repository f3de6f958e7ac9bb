# The phone-number input of the sign-in and verification forms: a country choice above the number field.
list(APPEND area_sources contact_phone_field.cpp contact_phone_field.h)
list(APPEND area_qml ContactPhoneField.qml)
list(APPEND area_tests tests/contact_phone_field_test.cpp)
list(APPEND area_deps brenvik_app_place brenvik_environment)
