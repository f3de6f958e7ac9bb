# The social panel of a place (header and three-column post grid with their picture tiles), the opener that
# sends a social link to the Instagram app or the browser, the talk page's device voice, and the words of
# the market's shared views.
list(APPEND market_shared_sources
    market_shared_words.cpp market_shared_words.h
    social_feed.cpp social_feed.h
    place_social.cpp place_social.h
    talk_voice.cpp talk_voice.h)
list(APPEND market_shared_qml
    FoodImage.qml
    PlaceSocialGrid.qml)
list(APPEND market_shared_tests
    tests/place_social_test.cpp)
