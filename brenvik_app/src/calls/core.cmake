# The one call of the process: the call record, the call sounds, the controller with the system's call
# interface, and team calls (placing them with the cloud service, their line and media rooms).
list(APPEND push_calls_sources
    calls_log.cpp calls_log.h
    incoming_call.cpp incoming_call.h
    livekit_call_audio.cpp livekit_call_audio.h
    native_call_interface.cpp native_call_interface.h
    call_controller.cpp call_controller.h
    http_team_calls_api.cpp team_calls.cpp team_calls.h
    team_room.h livekit_team_room.cpp livekit_team_room.h
    team_call_line.cpp team_call_line.h)
list(APPEND push_calls_tests
    tests/incoming_call_test.cpp
    tests/livekit_call_audio_test.cpp
    tests/native_call_id_test.cpp
    tests/call_controller_test.cpp
    tests/http_team_calls_api_test.cpp
    tests/team_call_line_test.cpp
    tests/team_calls_standin_test.cpp
    tests/call_services_test.cpp)

# The ring-back and end tones (8 kHz mono 16-bit), added once the library exists. Made with sox:
#   sox -n -r 8000 -c 1 -b 16 ringback.wav synth 2 sine 440 sine 480 remix 1,2 gain -n -8 fade q 0.02 2 0.02 pad 0 4
#   sox -n -r 8000 -c 1 -b 16 call_ended.wav synth 0.6 sine 880-330 gain -n -8 fade q 0.01 0.6 0.15
cmake_language(DEFER CALL qt_add_resources brenvik_push_calls brenvik_call_sounds
    PREFIX "/packages/brenvik_app/assets/sounds"
    BASE "${CMAKE_CURRENT_SOURCE_DIR}/assets/sounds"
    FILES "${CMAKE_CURRENT_SOURCE_DIR}/assets/sounds/ringback.wav"
          "${CMAKE_CURRENT_SOURCE_DIR}/assets/sounds/call_ended.wav")
