# The business terms screen, the business referral landing and the ways out of the business set-up.
list(APPEND sign_in_sources
    business_agreement_screen.cpp business_agreement_screen.h
    business_invite_landing.cpp business_invite_landing.h
    setup_exit.cpp setup_exit.h)
list(APPEND sign_in_qml BusinessAgreementScreen.qml BusinessInviteLanding.qml SetupExit.qml)
list(APPEND sign_in_tests
    tests/business_agreement_fixture.h
    tests/business_agreement_test.cpp
    tests/business_invite_landing_test.cpp
    tests/setup_exit_test.cpp)
# The agreement sentence and the legal pages are the agreements package's.
list(APPEND sign_in_deps brenvik_agreements)
