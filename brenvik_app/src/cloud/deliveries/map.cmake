# The delivery map: its state (what is drawn, where the camera goes, the taps), its words and payment words,
# the camera's fitting, the route lines drawn on the engine UI's tile map, and its view.
list(APPEND deliveries_sources
    delivery_map_fit.cpp
    delivery_map_camera.cpp delivery_map_camera.h
    delivery_map_words.cpp delivery_map_words.h
    delivery_map_rows.cpp delivery_map_rows.h
    delivery_map_state.cpp delivery_map_state.h
    delivery_map_lines.cpp delivery_map_lines.h)
list(APPEND deliveries_qml DeliveryMap.qml)
list(APPEND deliveries_tests
    tests/delivery_map_words_test.cpp
    tests/delivery_map_state_test.cpp
    tests/delivery_map_view_test.cpp)
# The view tests draw the map over the geo stand-in's street tiles, on a free loopback port.
function(delivery_map_add_geo_standin)
    target_compile_definitions(brenvik_deliveries_tests PRIVATE
        GEO_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:geo_standin>,${PROJECT_BINARY_DIR}>")
    add_dependencies(brenvik_deliveries_tests geo_standin)
endfunction()
list(APPEND deliveries_after delivery_map_add_geo_standin)
