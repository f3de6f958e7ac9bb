# The language-model services: the tool loop and its tools, and the provider loops and clients.
# Included from harlune_core/CMakeLists.txt; paths are relative to harlune_core/.

# Tool loop, tool selection and execution, built-in tools, abilities, order quotes.
set(HARLUNE_LLM_LOOP_SOURCES
    services/llm/cancelled.h
    services/llm/model_target.h
    services/llm/not_yet.h
    services/llm/provider_loop.h
    services/llm/tool_binding.h
    services/llm/tool_event.h
    services/llm/tool_loop.cpp services/llm/tool_loop.h
)
set(HARLUNE_LLM_LOOP_TESTS
)

# Provider clients and provider loops.
set(HARLUNE_LLM_PROVIDER_SOURCES
    services/llm/cloud_error.cpp services/llm/cloud_error.h
    services/llm/model_stream.cpp services/llm/model_stream.h
    services/llm/model_timeouts.h
    services/llm/open_ai_compat.cpp services/llm/open_ai_compat.h
    services/llm/streamed_reply.cpp services/llm/streamed_reply.h
    services/llm/think_filter.cpp services/llm/think_filter.h
    services/llm/tool_schemas.cpp services/llm/tool_schemas.h
    services/llm/usage_tag.h
)
set(HARLUNE_LLM_PROVIDER_TESTS
)

brenvik_library(harlune_llm
    SOURCES ${HARLUNE_LLM_LOOP_SOURCES} ${HARLUNE_LLM_PROVIDER_SOURCES}
    DEPS harlune_core platform_http)
