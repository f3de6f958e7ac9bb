# The order ringer: the device test, the looping tone, the waiting requests and the full-screen ringing page.
list(APPEND business_sources
    orders/ringer/ringer_words.cpp orders/ringer/ringer_words.h
    orders/ringer/ring_allowed.cpp orders/ringer/ring_allowed.h
    orders/ringer/ring_tone.cpp orders/ringer/ring_tone.h
    orders/ringer/ringing_requests.cpp orders/ringer/ringing_requests.h
    orders/ringer/ringing_page.cpp orders/ringer/ringing_page.h
    orders/ringer/order_ringer.cpp orders/ringer/order_ringer.h)
list(APPEND business_qml RingingPage.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR}/ringer)
list(APPEND business_deps platform_async platform_media)
list(APPEND business_tests
    tests/ringer_words_test.cpp
    tests/ringer_parts_test.cpp
    tests/order_ringer_fixture.h
    tests/order_ringer_test.cpp
    tests/ringing_page_test.cpp)

# What needs the library and its tests, which are made after the fragments: deferred to the folder's end.
set(ringer_sound ${CMAKE_CURRENT_LIST_DIR}/ringer/sounds/new_order.wav)
set(ringer_bench_source ${CMAKE_CURRENT_LIST_DIR}/ringer/bench/ringing_page_bench.cpp)
function(ringer_after_library)
    # Packaged under the path the tone plays.
    set_source_files_properties(${ringer_sound} PROPERTIES
        QT_RESOURCE_ALIAS packages/brenvik_app/assets/sounds/new_order.wav)
    qt_add_resources(brenvik_cloud_business ringer_sound PREFIX / FILES ${ringer_sound})
    brenvik_benchmark(brenvik_ringing_page_bench
        SOURCES ${ringer_bench_source}
        DEPS brenvik_cloud_business Qt6::QuickControls2)
endfunction()
cmake_language(DEFER CALL ringer_after_library)
