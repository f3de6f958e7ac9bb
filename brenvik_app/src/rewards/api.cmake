# The rewards calls of the cloud, the tolerant list reader and the dish picker's words of the rewards pages;
# the fixture the rewards tests share (an owner session on a business with rewards).
list(APPEND rewards_sources
    rewards_api.cpp rewards_api.h
    reward_picker_words.cpp reward_picker_words.h)
list(APPEND rewards_tests
    tests/rewards_fixture.h
    tests/rewards_api_test.cpp
    tests/reward_picker_words_test.cpp)
