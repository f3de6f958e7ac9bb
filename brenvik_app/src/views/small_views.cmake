# The small layout views many pages share: the nested content pages, the focus ring, label/value lists,
# equal-height rows, folds, the page body, section labels, order-kind badges and the share sheet.
list(APPEND area_sources
    page_observer.cpp page_observer.h
    focus_highlight.cpp focus_highlight.h
    figure_list.cpp figure_list.h
    equal_height_flow.cpp equal_height_flow.h
    order_kinds.cpp order_kinds.h
    share_error.h
    share_target.h
    desktop_share_target.cpp desktop_share_target.h
    share_sheet.cpp share_sheet.h)
list(APPEND area_qml
    ContentPages.qml InnerFocusRing.qml Figures.qml EqualHeightRows.qml FoldScope.qml PanelFold.qml
    PageContent.qml SectionLabel.qml OrderKindPill.qml)
list(APPEND area_tests
    tests/small_views_fixture.h
    tests/content_pages_test.cpp
    tests/focus_ring_test.cpp
    tests/figures_test.cpp
    tests/equal_height_rows_test.cpp
    tests/panel_fold_test.cpp
    tests/page_content_test.cpp
    tests/share_sheet_test.cpp
    tests/small_views_shots_test.cpp)
