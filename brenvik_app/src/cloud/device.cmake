# Device sign-in: the WebAuthn forms of the service's passkey options and results, and the tests of
# passkey and biometric sign-in against the cloud stand-in with a software authenticator.
list(APPEND cloud_sources
    webauthn_json.cpp webauthn_json.h)
list(APPEND cloud_tests
    tests/webauthn_json_test.cpp
    tests/device_sign_in_test.cpp)
# The read step of the biometric sign-in vault.
list(APPEND cloud_tests
    tests/biometric_vault_test.cpp)
