# A business's partner onboarding record: profile, premises, agreement with signed copies, ownership check.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/partner.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/partner_routes_test.cpp)
