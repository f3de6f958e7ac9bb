# The team chat of a business (manager side, driver side and order chats with their voice notes), with the
# control route that lays conversations. With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/team_chat.cpp
    ${CMAKE_CURRENT_LIST_DIR}/team_chat_audio.cpp ${CMAKE_CURRENT_LIST_DIR}/team_chat_audio.h)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/team_chat_routes_test.cpp)
