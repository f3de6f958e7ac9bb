# A business's call voice ("/api/t/{tenant}/voice", "/preview") and the voice catalogue ("/api/voice-catalog", "/{id}/sample").
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/voice.cpp)
