# Order claims: the claims page's list, one claim's thread with its evidence, the hand-over evidence view
# with its photos, and their words.
list(APPEND claims_support_sources
    claim_words.cpp claim_words.h
    business_claims_page.cpp business_claims_page.h
    claim_thread.cpp claim_thread.h
    fetched_photo.cpp fetched_photo.h
    evidence_photo.cpp evidence_photo.h
    handover_evidence_view.cpp handover_evidence_view.h)
list(APPEND claims_support_deps brenvik_cloud_business brenvik_market_ui_shared brenvik_app_views brenvik_l10n)
list(APPEND claims_support_tests
    tests/claim_words_test.cpp
    tests/business_claims_page_test.cpp
    tests/claim_thread_test.cpp
    tests/handover_evidence_view_test.cpp)
