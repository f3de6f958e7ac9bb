# Voice notes: the hold-to-record gesture with its button and strip, the device's recorder and player over
# Qt Multimedia, and the encoder that turns captured sound into an AAC-LC .m4a through GStreamer.
find_package(PkgConfig REQUIRED)
pkg_check_modules(brenvik_voice_gst REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0)
list(APPEND drivers_sources
    voice/voice_recorder.h
    voice/voice_haptics.cpp voice/voice_haptics.h
    voice/voice_note_words.cpp voice/voice_note_words.h
    voice/hold_to_record_controller.cpp voice/hold_to_record_controller.h
    voice/voice_capture.h
    voice/voice_note_encoder.cpp voice/voice_note_encoder.h
    voice/microphone_capture.cpp voice/microphone_capture.h
    voice/device_voice_recorder.cpp voice/device_voice_recorder.h
    voice/device_voice_player.cpp voice/device_voice_player.h)
list(APPEND drivers_qml
    HoldToRecordButton.qml
    RecordingStrip.qml)
list(APPEND drivers_deps PkgConfig::brenvik_voice_gst)
list(APPEND drivers_tests
    tests/scripted_voice.h
    tests/hold_to_record_test.cpp
    tests/voice_encoder_test.cpp
    tests/recording_strip_view_test.cpp)
