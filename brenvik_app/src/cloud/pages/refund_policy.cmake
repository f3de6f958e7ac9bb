# The refund policy panel: the share of a cancelled order's payment given back while it is being prepared,
# with its texts, state, view and tests.
list(APPEND money_sources
    refund_policy/refund_policy_texts.cpp refund_policy/refund_policy_texts.h
    refund_policy/refund_policy_panel.cpp refund_policy/refund_policy_panel.h)
list(APPEND money_qml RefundPolicyPanel.qml)
list(APPEND money_tests
    tests/refund_policy_fixture.h
    tests/refund_policy_panel_test.cpp)
list(APPEND money_header_dirs refund_policy)
# The words of order lines (Persian digits of shares and money).
if(NOT brenvik_cloud_business IN_LIST money_deps)
    list(APPEND money_deps brenvik_cloud_business)
endif()
