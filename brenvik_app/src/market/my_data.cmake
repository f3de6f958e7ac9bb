# The customer's own data: favourite places and dishes, diet preferences and the records the market answers
# for them; the list of my restaurants (saved locally while signed out, the account's favourites after); and
# the diet filter that feeds the dish gate from the saved diets and allergies.
list(APPEND market_sources
    my_data_records.cpp my_data_records.h
    my_data.cpp my_data.h
    my_restaurants.cpp my_restaurants.h
    diet_filter.cpp diet_filter.h)
list(APPEND market_tests
    tests/my_data_test.cpp
    tests/my_restaurants_test.cpp
    tests/diet_filter_test.cpp)
