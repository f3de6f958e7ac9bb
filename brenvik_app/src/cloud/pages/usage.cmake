# The usage report of a chosen period: figures, AI purposes and calls, with the custom days picker.
list(APPEND money_sources
    usage/usage_report.cpp usage/usage_report.h
    usage/usage_report_texts.cpp usage/usage_report_texts.h
    usage/usage_days_picker.cpp usage/usage_days_picker.h
    usage/usage_report_section.cpp usage/usage_report_section.h)
list(APPEND money_qml
    UsageReportSection.qml UsageReportTile.qml UsageRangeChip.qml UsageCallRow.qml UsageDaysDialog.qml)
list(APPEND money_tests
    tests/usage_fixture.h
    tests/usage_report_test.cpp
    tests/usage_texts_test.cpp
    tests/usage_section_test.cpp)
list(APPEND money_header_dirs usage)
# AiPurposeRows and the loading placeholder; other areas may have named them already.
foreach(module IN ITEMS Brenvik.Settings Brenvik.Skeleton)
    if(NOT module IN_LIST money_qml_imports)
        list(APPEND money_qml_imports ${module})
    endif()
endforeach()
