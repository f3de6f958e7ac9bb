# The purchase result page shown on coming back from a card checkout, polling while it is set up, and the
# cloud root's return hooks that open it; its texts, state, view, screen and hooks.
list(APPEND purchase_sources
    result/result_texts.cpp result/result_texts.h
    result/purchase_result_page.cpp result/purchase_result_page.h
    result/purchase_hooks.cpp result/purchase_hooks.h)
list(APPEND purchase_qml PurchaseResultPage.qml PurchaseResultScreen.qml)
list(APPEND purchase_tests
    tests/result_fixture.h
    tests/result_content_test.cpp
    tests/result_page_test.cpp
    tests/result_hooks_test.cpp)
list(APPEND purchase_header_dirs result)
list(APPEND purchase_test_deps harlune_ui_state_testing)
