# The calls list with its call sheet and the callers' new messages, the live calls panel with each call's
# controls, and the call settings page; their tests and the paging benchmark.
list(APPEND business_sources
    calls/call_texts.cpp calls/call_texts.h
    calls/calls_list_model.cpp calls/calls_list_model.h
    calls/simple_calls_list.cpp calls/simple_calls_list.h
    calls/call_sheet.cpp calls/call_sheet.h
    calls/new_messages.cpp calls/new_messages.h
    calls/call_settings.cpp calls/call_settings.h
    calls/live_words.cpp calls/live_words.h
    calls/live_calls_panel.cpp calls/live_calls_panel.h
    calls/call_controls.cpp calls/call_controls.h)
list(APPEND business_qml
    CallsOutcomeIcon.qml
    CallsLine.qml
    CallsMessages.qml
    CallsSheet.qml
    CallsList.qml
    LiveCallControls.qml
    LiveCallPanel.qml
    CallSettingsPage.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR})
list(APPEND business_deps harlune_ui_calls harlune_ui_extras)
list(APPEND business_tests
    calls/tests/calls_fakes.h
    calls/tests/call_texts_test.cpp
    calls/tests/calls_list_test.cpp
    calls/tests/call_settings_test.cpp
    calls/tests/live_calls_test.cpp
    calls/tests/calls_view_test.cpp
    calls/tests/calls_engine_test.cpp
    calls/tests/calls_delete_test.cpp)
list(APPEND business_test_deps harlune_ui_state_testing)

# The library is made after the fragments, so the benchmark is added once the folder is read.
set(calls_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/calls_list_bench.cpp)
function(calls_add_bench)
    brenvik_benchmark(brenvik_calls_list_bench
        SOURCES ${calls_bench_source}
        DEPS brenvik_cloud_business Qt6::Test)
endfunction()
cmake_language(DEFER CALL calls_add_bench)
