# The team chat's messages, its conversations over the cloud's REST calls, the process-wide signals of the
# chat on screen and of changed messages, and what an opener gives a chat page; the fixture with a manager
# and a driver of one business on the cloud stand-in.
list(APPEND drivers_sources
    chat/chat_message.h chat/chat_message.cpp
    chat/http_team_chat.h chat/http_team_chat.cpp
    chat/team_chat_signals.h chat/team_chat_signals.cpp
    chat/team_chat_settings.h)
list(APPEND drivers_tests
    tests/drivers_fixture.h
    tests/team_chat_message_test.cpp
    tests/team_chat_transport_test.cpp)
