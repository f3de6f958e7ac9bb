target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/referral.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/referral_routes_test.cpp)
