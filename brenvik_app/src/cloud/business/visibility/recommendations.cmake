# The recommendations of the visibility report: the section that lists, dismisses, fixes and undoes them,
# the fix dialog that previews a change before it goes live, and the wording the fixes share.
list(APPEND business_pages_sources
    visibility/visibility_fix_copy.cpp visibility/visibility_fix_copy.h
    visibility/visibility_fix_dialog.cpp visibility/visibility_fix_dialog.h
    visibility/visibility_recommendations_section.cpp visibility/visibility_recommendations_section.h)
list(APPEND business_pages_tests
    visibility/tests/visibility_fix_copy_test.cpp
    visibility/tests/recommendations_fixture.h
    visibility/tests/visibility_fix_dialog_test.cpp
    visibility/tests/visibility_recommendations_section_test.cpp
    visibility/tests/visibility_recommendations_view_test.cpp)
list(APPEND business_pages_qml VisibilityFixDialog.qml VisibilityHistoryDialog.qml
    VisibilityRecommendationsSection.qml)
