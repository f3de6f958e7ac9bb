# The signed-in person's phone verification: the account page's row and the offer laid over the app's pages,
# both on the verification screen for the code.
list(APPEND sign_in_sources
    phone_verification_common.cpp phone_verification_common.h
    phone_verification_form.cpp phone_verification_form.h
    phone_verification.cpp phone_verification.h
    phone_verification_offer.cpp phone_verification_offer.h)
list(APPEND sign_in_qml PhoneVerificationPanel.qml PhoneVerificationOffer.qml)
list(APPEND sign_in_tests tests/phone_fixture.h tests/phone_verification_test.cpp tests/phone_verification_view_test.cpp)
