# The small texts the business pages share: failure sentences, the list separator, Latin numbers in
# Persian text and SMS money.
list(APPEND area_sources page_texts.cpp page_texts.h)
list(APPEND area_tests tests/page_texts_test.cpp)
