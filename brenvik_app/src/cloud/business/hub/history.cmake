# The order history screen (its request, paging state, rows and words), the record deletion sheet it and
# the calls screen open, the waiting card and the way the live restaurant card opens its sites, with their
# views, tests and the paging benchmark.
list(APPEND hub_sources
    order_history_words.cpp order_history_words.h
    order_history.cpp order_history.h
    order_history_list.cpp order_history_list.h
    order_history_screen.cpp order_history_screen.h
    waiting_card.cpp waiting_card.h
    workspace_card_opening.cpp workspace_card_opening.h)
list(APPEND hub_qml OrderHistoryScreen.qml WaitingCard.qml HubDeleteSheet.qml)
list(APPEND hub_tests
    tests/history_fixture.h
    tests/order_history_words_test.cpp
    tests/order_history_screen_test.cpp
    tests/order_history_view_test.cpp
    tests/waiting_card_test.cpp
    tests/hub_deletion_test.cpp
    tests/hub_settings_panels_test.cpp)

# The library is made in ui/ after the fragments, so the benchmark is added once the folder is read.
set(history_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/order_history_bench.cpp)
function(history_add_bench)
    brenvik_benchmark(brenvik_order_history_bench
        SOURCES ${history_bench_source}
        DEPS brenvik_hub Qt6::Test)
endfunction()
cmake_language(DEFER CALL history_add_bench)
