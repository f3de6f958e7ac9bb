# The call screen's view model and words, the mini window's geometry and gestures, the painted video track,
# and their views. Paths are from the folder above ui/.
list(APPEND calls_sources
    ui/call_screen_words.cpp ui/call_screen_words.h
    ui/call_screen_model.cpp ui/call_screen_model.h
    ui/call_mini_window_geometry.cpp ui/call_mini_window_geometry.h
    ui/call_mini_window_model.cpp ui/call_mini_window_model.h
    ui/call_video_view.cpp ui/call_video_view.h)
list(APPEND calls_qml
    CallLayer.qml
    InCallScreen.qml
    RoundButton.qml
    Notice.qml
    ReturnBar.qml
    CallMiniWindow.qml)
list(APPEND calls_tests
    ui/tests/call_screen_words_test.cpp
    ui/tests/call_mini_window_geometry_test.cpp
    ui/tests/scripted_call.h
    ui/tests/call_screen_model_test.cpp
    ui/tests/call_video_view_test.cpp
    ui/tests/call_layer_view_test.cpp)
