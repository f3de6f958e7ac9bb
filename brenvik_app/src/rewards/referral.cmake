# The rewards' voucher record and wording table, and the restaurant referral card with its invitation.
list(APPEND rewards_sources
    reward_voucher.cpp reward_voucher.h
    rewards_referral_words.cpp rewards_referral_words.h
    business_invite_card.cpp business_invite_card.h)
list(APPEND rewards_qml
    BusinessInviteCard.qml
    InviteInvitation.qml)
list(APPEND rewards_tests
    tests/referral_fixture.h
    tests/reward_voucher_test.cpp
    tests/rewards_referral_words_test.cpp
    tests/business_invite_card_test.cpp
    tests/business_invite_card_view_test.cpp)

