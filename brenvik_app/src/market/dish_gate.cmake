# The dish gate: which dishes are safe for the customer's allergies and, with the diet filter on, their diets;
# the gated form of a place; and the "leave out" option group built from a dish's ingredients.
list(APPEND market_sources
    fit_verdict.h
    diet_fit.cpp diet_fit.h
    dish_gate.cpp dish_gate.h
    dish_removals.cpp dish_removals.h)
list(APPEND market_tests
    tests/diet_fit_test.cpp
    tests/dish_gate_test.cpp
    tests/dish_removals_test.cpp)

# Reading and gating a 2,000-dish place. Not run by the tests; added once the library exists.
function(dish_gate_add_bench)
    brenvik_benchmark(brenvik_market_place_bench
        SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/market_place_bench.cpp
                ${CMAKE_CURRENT_SOURCE_DIR}/tests/market_big_place.h
        DEPS brenvik_market)
endfunction()
list(APPEND market_after dish_gate_add_bench)
