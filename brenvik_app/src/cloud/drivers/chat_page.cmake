# The team chat page: its state (loads, sends, quick replies, deliveries to refer to, voice notes and their
# playback), the bubbles' model and words, and its views; a benchmark of a long conversation's first frame.
list(APPEND drivers_sources
    chat/chat_page_words.cpp chat/chat_page_words.h
    chat/chat_bubbles_model.cpp chat/chat_bubbles_model.h
    chat/team_chat_page_state.cpp chat/team_chat_page_state.h)
list(APPEND drivers_qml
    TeamChatPage.qml
    ChatBubble.qml
    QuickRepliesDialog.qml
    AboutDeliverySheet.qml)
list(APPEND drivers_deps brenvik_safety brenvik_app_core)
list(APPEND drivers_tests
    tests/scripted_team_chat.h
    tests/team_chat_page_test.cpp
    tests/team_chat_page_view_test.cpp
    tests/team_chat_page_standin_test.cpp)

# The page's own icons join the kit's, which the icon provider draws by name.
function(chat_page_add_icons)
    set_source_files_properties(${drivers_dir}/chat/chat_page_videocam.svg
        PROPERTIES QT_RESOURCE_ALIAS icons/chat_page_videocam.svg)
    set_source_files_properties(${drivers_dir}/chat/chat_page_send.svg
        PROPERTIES QT_RESOURCE_ALIAS icons/chat_page_send.svg)
    qt_add_resources(brenvik_drivers "brenvik_chat_page_icons" PREFIX "/harlune_ui"
        FILES ${drivers_dir}/chat/chat_page_videocam.svg ${drivers_dir}/chat/chat_page_send.svg)
endfunction()
list(APPEND drivers_after chat_page_add_icons)

# Not run by the tests; added once the library exists.
function(chat_page_add_bench)
    brenvik_benchmark(brenvik_chat_page_bench
        SOURCES ${drivers_dir}/bench/chat_page_bench.cpp ${drivers_dir}/tests/scripted_team_chat.h
        DEPS brenvik_drivers harlune_ui_theme Qt6::Test)
endfunction()
list(APPEND drivers_after chat_page_add_bench)
