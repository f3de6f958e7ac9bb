# The grow page: its self-loading sections (the app's QR codes, the kit's tracked links, the results), the
# kit and metrics requests and their words; with their tests and the first-frame benchmark.
list(APPEND hub_sources
    grow/grow_data.cpp grow/grow_data.h
    grow/grow_words.cpp grow/grow_words.h
    grow/grow_screen.cpp grow/grow_screen.h
    grow/grow_loading_section.cpp grow/grow_loading_section.h
    grow/grow_section.cpp grow/grow_section.h)
# In the module's own folder, where the QML tools want its files.
list(APPEND hub_qml GrowScreen.qml GrowSection.qml GrowYourAppSection.qml GrowResultsSection.qml GrowKitSection.qml
    GrowKitPlace.qml GrowQrBox.qml GrowFigureValue.qml)
list(APPEND hub_tests
    grow/tests/grow_fixture.h
    grow/tests/grow_data_test.cpp
    grow/tests/grow_words_test.cpp
    grow/tests/grow_view_test.cpp)
list(APPEND hub_deps brenvik_cloud_connectors brenvik_purchase brenvik_app_views)
list(APPEND hub_test_deps harlune_qr_cards_test_readers)
# The generated type registration includes the states' headers by their bare names.
include_directories(${CMAKE_CURRENT_LIST_DIR})

set(grow_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/grow_screen_bench.cpp)
function(grow_add_bench)
    brenvik_benchmark(brenvik_grow_screen_bench
        SOURCES ${grow_bench_source}
        DEPS brenvik_hub)
endfunction()
cmake_language(DEFER CALL grow_add_bench)
# The loyalty and monthly budget sections: their requests, words and states, with their tests.
list(APPEND hub_sources
    grow/rewards_words.cpp grow/rewards_words.h
    grow/loyalty_section.cpp grow/loyalty_section.h
    grow/budget_section.cpp grow/budget_section.h)
list(APPEND hub_qml GrowSectionFrame.qml GrowLoyaltySection.qml GrowLoyaltyDialog.qml GrowBudgetSection.qml
    GrowBudgetDialog.qml)
list(APPEND hub_tests grow/tests/rewards_data_test.cpp grow/tests/rewards_view_test.cpp)
# The campaigns section and the new-campaign form: the draft's checks and body, their words, and the states.
list(APPEND hub_sources
    grow/campaign_draft.cpp grow/campaign_draft.h
    grow/campaign_words.cpp grow/campaign_words.h
    grow/campaign_section.cpp grow/campaign_section.h
    grow/campaign_form.cpp grow/campaign_form.h)
list(APPEND hub_qml GrowCampaignsSection.qml CampaignForm.qml)
list(APPEND hub_tests grow/tests/campaign_draft_test.cpp grow/tests/campaign_view_test.cpp)
list(APPEND hub_deps brenvik_actions)
