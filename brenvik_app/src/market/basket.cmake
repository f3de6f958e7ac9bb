# Baskets: one per place, their lines and keys, and the sync that keeps a signed-in customer's baskets in
# step with the cloud service and the preferences.
list(APPEND market_sources
    basket_line.cpp basket_line.h
    basket.cpp basket.h
    basket_sync_entries.cpp basket_sync_entries.h
    basket_sync_service.h
    basket_sync_cloud.cpp basket_sync_cloud.h
    basket_sync.cpp basket_sync.h)
list(APPEND market_tests
    tests/basket_test.cpp
    tests/basket_sync_test.cpp)

# One sync pass over 50 changed baskets: the requests it makes and its time. Not run by the tests.
function(basket_add_bench)
    brenvik_benchmark(brenvik_basket_sync_bench
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/basket_sync_bench.cpp
        DEPS brenvik_market)
endfunction()
list(APPEND market_after basket_add_bench)
