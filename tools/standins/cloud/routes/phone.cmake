# A business's numbers as its pages read them: the laid numbers, the kept numbers, each number's customer
# texts with the SMS credit, the website link and the control route "/_standin/phone"; with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/phone.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/phone_routes_test.cpp)
