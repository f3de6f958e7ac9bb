# The menu screen, the dish editor with its allergen, diet and option sections, and the dishes to fix.
list(APPEND business_pages_sources
    menu/menu_words.cpp menu/menu_words.h
    menu/menu_table.cpp menu/menu_table.h
    menu/dish_facts_editors.cpp menu/dish_facts_editors.h
    menu/dish_editor_rules.cpp menu/dish_editor_rules.h
    menu/menu_screen.cpp menu/menu_screen.h
    menu/dish_editor.cpp menu/dish_editor.h)
# The "leave out" group is the market's, one rule for the editor and the customer's dish.
list(APPEND business_pages_deps brenvik_market)
list(APPEND business_pages_tests
    menu/tests/menu_rules_test.cpp
    menu/tests/menu_screen_test.cpp)
list(APPEND business_pages_qml MenuScreen.qml DishEditor.qml DishEditorOpener.qml DishThumb.qml MenuGapsBanner.qml NeedsFixingScreen.qml)
# The benchmark is added once the library exists.
set(menu_bench_source ${CMAKE_CURRENT_LIST_DIR}/bench/menu_screen_bench.cpp)
function(menu_add_bench)
    brenvik_benchmark(brenvik_menu_screen_bench
        SOURCES ${menu_bench_source}
        DEPS brenvik_business_pages Qt6::Test)
endfunction()
list(APPEND business_pages_after menu_add_bench)
