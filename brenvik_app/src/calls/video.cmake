# The video of team calls: the camera, the two views and the application's life cycle.
list(APPEND push_calls_sources livekit_video.cpp livekit_video.h native_call_pip.h)
list(APPEND push_calls_tests tests/livekit_video_test.cpp)
# The loopback media-room tests sign their join tokens as the engine does.
list(APPEND push_calls_test_deps harlune_core_voice_engine)
