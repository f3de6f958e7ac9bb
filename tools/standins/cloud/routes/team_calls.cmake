# Team calls placed to drivers and to the customers of orders, answered as rooms of the media-room stand-in
# with join tokens signed by its key, the actions on a call, and the control route "/_standin/team-calls";
# with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/team_calls.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/talk_room_server.h)
target_link_libraries(cloud_standin_core PUBLIC livekit_standin_common)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/team_calls_routes_test.cpp)
