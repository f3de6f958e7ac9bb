# Google's figures of the business's listing over the last 28 days: the metric reader, the section's state
# and its view, with their tests against the cloud stand-in.
list(APPEND business_pages_sources
    google/google_performance_section.cpp google/google_performance_section.h)
list(APPEND business_pages_qml GooglePerformanceSection.qml)
list(APPEND business_pages_tests
    google/tests/google_metric_test.cpp
    google/tests/google_performance_section_test.cpp)
