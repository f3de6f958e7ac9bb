# The drivers feed: the drivers on duty joined with the engine's deliveries board and their arrival times,
# and the texts that sum a driver up.
list(APPEND drivers_sources
    feed/driver_etas.cpp feed/driver_etas.h
    feed/drivers_feed.cpp feed/drivers_feed.h
    feed/driver_words.cpp feed/driver_words.h)
list(APPEND drivers_tests
    ../deliveries/tests/scripted_deliveries_api.h
    tests/feed_doubles.h
    tests/drivers_feed_test.cpp
    tests/driver_words_test.cpp)
