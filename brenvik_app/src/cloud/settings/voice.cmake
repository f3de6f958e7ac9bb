# The call voice block (language, quality, catalogue voice, samples, the saved voice spoken, the save, the
# cloud's warnings and estimate) and the assistant name field, whose name lives in the engine's incoming
# agent. Clips play through Qt Multimedia.
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia)
list(APPEND settings_sources
    voice/voice_words.cpp voice/voice_words.h
    voice/greeting_rename.cpp voice/greeting_rename.h
    voice/audio_player.cpp voice/audio_player.h
    voice/voice_requests.cpp voice/voice_requests.h
    voice/call_voice_settings.cpp voice/call_voice_settings.h
    voice/assistant_name_field.cpp voice/assistant_name_field.h)
list(APPEND settings_qml CallVoiceSettings.qml AssistantNameField.qml VoiceChoice.qml)
list(APPEND settings_tests
    tests/voice_fixture.h
    tests/voice_words_test.cpp
    tests/voice_rename_test.cpp
    tests/voice_settings_test.cpp
    tests/voice_assistant_name_test.cpp)
list(APPEND settings_header_dirs voice)
list(APPEND settings_deps brenvik_remote_model Qt6::Multimedia)
# The assistant name is tested against a real engine hosted by the cloud stand-in; the whole-word rename is
# checked against ICU's regular expressions.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VOICE_ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
list(APPEND settings_test_deps brenvik_remote_testing PkgConfig::VOICE_ICU)

# A 10,000-character greeting renamed. Not run by the tests.
brenvik_benchmark(brenvik_voice_greeting_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/voice_greeting_bench.cpp
    DEPS brenvik_settings_pages)
