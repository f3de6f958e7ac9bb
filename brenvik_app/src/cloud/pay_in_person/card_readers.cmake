# The card readers page: the business's readers, pairing one by the code it shows, the test payment on a new
# reader and forgetting one. With its tests and views.
list(APPEND pay_in_person_sources
    card_readers_page.cpp card_readers_page.h)
list(APPEND pay_in_person_tests
    tests/card_readers_page_test.cpp
    tests/card_readers_view_test.cpp)
list(APPEND pay_in_person_qml
    CardReadersPage.qml)
