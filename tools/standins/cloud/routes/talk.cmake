# A business's talk room, answered as a room of the media-room stand-in with a join token signed by its key,
# and the control route "/_standin/talk" that says where that stand-in listens; with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/talk.cpp)
target_link_libraries(cloud_standin_core PUBLIC livekit_standin_common)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/talk_routes_test.cpp)
