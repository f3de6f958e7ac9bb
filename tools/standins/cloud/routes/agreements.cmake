# Joining an app, accepting its terms and a business's consent to AI training, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/agreements.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/agreement_routes_test.cpp)
