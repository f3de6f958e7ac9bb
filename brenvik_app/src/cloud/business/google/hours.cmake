# Opening hours on Google: the texts of Google's hour shapes, their side-by-side comparison, and the panel
# that keeps them in step with the business's own hours.
list(APPEND business_pages_sources
    google/google_hours_words.cpp google/google_hours_words.h
    google/google_hours_compare.cpp google/google_hours_compare.h
    google/google_hours_panel.cpp google/google_hours_panel.h)
list(APPEND business_pages_tests
    google/tests/google_hours_compare_test.cpp
    google/tests/google_hours_panel_test.cpp
    google/tests/google_hours_view_test.cpp)
list(APPEND business_pages_qml GoogleHoursCompare.qml GoogleHoursPanel.qml)
