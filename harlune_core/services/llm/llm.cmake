# The language-model services: the tool loop and its tools, and the provider loops and clients.
# Included from harlune_core/CMakeLists.txt; paths are relative to harlune_core/.

# Tool loop, tool selection and execution, built-in tools, abilities, order quotes.
set(HARLUNE_LLM_LOOP_SOURCES
    services/llm/abilities.cpp services/llm/abilities.h
    services/llm/cancelled.h
    services/llm/model_target.h
    services/llm/not_yet.h
    services/llm/order_quote.cpp services/llm/order_quote.h
    services/llm/provider_loop.h
    services/llm/tool_binding.h
    services/llm/tool_event.h
    services/llm/builtin_tools.cpp services/llm/builtin_tools.h
    services/llm/calc.cpp services/llm/calc.h
    services/llm/tool_errors.cpp services/llm/tool_errors.h
    services/llm/tool_loop.cpp services/llm/tool_loop.h
    services/llm/tool_reply.cpp services/llm/tool_reply.h
    services/llm/tool_selector.cpp services/llm/tool_selector.h
)
set(HARLUNE_LLM_LOOP_TESTS
    tests/llm/abilities_test.cpp
    tests/llm/order_quote_test.cpp
    tests/llm/tool_loop_fixture.h
    tests/llm/tool_loop_http_test.cpp
    tests/llm/tool_loop_test.cpp
    tests/llm/tool_text_test.cpp
)

# Provider clients and provider loops.
set(HARLUNE_LLM_PROVIDER_SOURCES
    services/llm/cloud_error.cpp services/llm/cloud_error.h
    services/llm/cloud_llm.cpp services/llm/cloud_llm.h
    services/llm/cloud_loops.cpp
    services/llm/compat_loop.cpp
    services/llm/ollama_loop.cpp
    services/llm/provider_loops.cpp services/llm/provider_loops.h
    services/llm/model_stream.cpp services/llm/model_stream.h
    services/llm/model_timeouts.h
    services/llm/open_ai_compat.cpp services/llm/open_ai_compat.h
    services/llm/streamed_reply.cpp services/llm/streamed_reply.h
    services/llm/think_filter.cpp services/llm/think_filter.h
    services/llm/tool_schemas.cpp services/llm/tool_schemas.h
    services/llm/usage_tag.h
)
set(HARLUNE_LLM_PROVIDER_TESTS
    tests/llm/model_peer.h
    tests/llm/open_ai_compat_test.cpp
    tests/llm/tool_schemas_test.cpp
    tests/llm/provider_fixture.h
    tests/llm/compat_loop_test.cpp
    tests/llm/cloud_loops_test.cpp
    tests/llm/cloud_llm_test.cpp
    tests/llm/ollama_loop_test.cpp
)

brenvik_library(harlune_llm
    SOURCES ${HARLUNE_LLM_LOOP_SOURCES} ${HARLUNE_LLM_PROVIDER_SOURCES}
    DEPS harlune_core platform_http)
# Their helpers (pathPart, kMaxDetail, textMessage) share names with other provider files': compiled apart
# from the unity batches.
set_source_files_properties(services/llm/cloud_loops.cpp services/llm/ollama_loop.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
