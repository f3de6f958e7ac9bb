# A business's team: members, invitations, phone numbers and whom each line rings.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/team.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/team_routes_test.cpp)
