# The verification screen of every six-digit code sent by e-mail or text message, its e-mail sign-up
# stage, and the phone sign-in panel with its page.
list(APPEND sign_in_sources
    verification_screen.cpp verification_screen.h
    verification_texts.cpp verification_texts.h
    sms_code_autofill.cpp sms_code_autofill.h
    sign_in_pages.h
    phone_sign_in_panel.cpp phone_sign_in_panel.h)
list(APPEND sign_in_qml
    VerificationScreen.qml
    VerificationPage.qml
    EmailCodeStage.qml
    PhoneSignInPanel.qml
    PhoneSignInPage.qml)
list(APPEND sign_in_tests
    tests/verification_fixture.h
    tests/verification_screen_test.cpp
    tests/phone_sign_in_test.cpp)
