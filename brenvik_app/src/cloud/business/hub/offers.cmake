# The offers screen with its offer and loyalty editors, the offers and menu answers they read, and their
# words; the dish picker they use lives in its own library.
list(APPEND hub_sources
    offers_view.cpp offers_view.h
    business_offer_words.cpp business_offer_words.h
    offers_screen.cpp offers_screen.h
    business_form_state.cpp business_form_state.h
    offer_editor.cpp offer_editor.h
    loyalty_editor.cpp loyalty_editor.h)
list(APPEND hub_qml OffersScreen.qml OfferEditor.qml LoyaltyEditor.qml)
list(APPEND hub_tests
    tests/offers_view_test.cpp
    tests/business_offer_words_test.cpp
    tests/offer_forms_test.cpp
    tests/offers_fixture.h
    tests/offers_screen_test.cpp)
list(APPEND hub_deps brenvik_dishes)
