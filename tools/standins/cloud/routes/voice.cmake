# A business's call voice ("/api/t/{tenant}/voice", "/preview") and the voice catalogue ("/api/voice-catalog",
# "/{id}/sample"), with their tests. Samples and previews are spoken by espeak-ng, run as a child process.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/voice.cpp)
target_link_libraries(cloud_standin_core PUBLIC platform_process)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/voice_routes_test.cpp)
