# The card renderer's cost: an A6 card at 300 dpi with a version-10 code and the capped grain (goal: 60 ms),
# and the PDF of 10, 20 and 40 table tents (goal: 2 s for 40, growing in step with the cards). Not run by the
# tests; added once the library exists.
set(qr_card_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/qr_card_bench.cpp)
function(qr_card_add_bench)
    brenvik_benchmark(brenvik_qr_card_bench
        SOURCES ${qr_card_bench_source}
        DEPS brenvik_business_pages platform_testing)
endfunction()
list(APPEND business_pages_after qr_card_add_bench)
