# The business's AI: the provider page with the AI-training consent tile, the AI usage section of the
# billing page with its purpose rows, and the AI limit banner of the home and billing pages, with their tests.
list(APPEND settings_sources
    ai/ai_records.cpp ai/ai_records.h
    ai/ai_words.cpp ai/ai_words.h
    ai/ai_provider_page.cpp ai/ai_provider_page.h
    ai/ai_usage_section.cpp ai/ai_usage_section.h
    ai/ai_limit_banner.cpp ai/ai_limit_banner.h)
list(APPEND settings_qml
    AiProviderPage.qml AiProviderRow.qml AiUsageSection.qml AiPurposeRows.qml AiLimitBanner.qml)
list(APPEND settings_tests
    tests/ai_fixture.h
    tests/ai_words_test.cpp
    tests/ai_provider_page_test.cpp
    tests/ai_usage_section_test.cpp
    tests/ai_limit_banner_test.cpp)
list(APPEND settings_header_dirs ai)
# The consent tile of "Your data".
list(APPEND settings_deps brenvik_agreements)
list(APPEND settings_qml_imports Brenvik.Agreements Brenvik.Skeleton)
