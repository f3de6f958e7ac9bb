# The support conversation's chat over the cloud's support routes, and its voice messages recorded through
# the device's talk voice and played from WAV files.
find_package(Qt6 6.4 REQUIRED COMPONENTS Multimedia)
list(APPEND claims_support_sources
    ../support/support_chat.cpp ../support/support_chat.h
    ../support/support_voice.cpp ../support/support_voice.h)
list(APPEND claims_support_deps brenvik_talk_voice brenvik_observability brenvik_wire Qt6::Multimedia)
list(APPEND claims_support_tests
    ../support/tests/support_chat_test.cpp
    ../support/tests/support_voice_test.cpp)
list(APPEND claims_support_test_deps platform_process)
