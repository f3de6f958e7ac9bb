# The in-person bills, their JSON and every call of their API, the business's card readers, and the test
# fixture the other areas' tests build on (a signed-in owner on the cloud stand-in).
list(APPEND pay_in_person_sources
    in_person_api.cpp in_person_api.h
    card_readers.cpp card_readers.h)
list(APPEND pay_in_person_tests
    tests/pay_in_person_fixture.h
    tests/in_person_api_test.cpp)
