# The cloud client's own address pickers: the set-up address finder, which asks the cloud for a postcode's
# business addresses before the Overpass API, the address picker over a finder, the map picker over the
# engine UI's tile map, and the device's position for the business address.
list(APPEND business_pages_sources
    places/places_log.cpp places/places_log.h
    places/places_words.cpp places/places_words.h
    places/setup_address_finder.cpp places/setup_address_finder.h
    places/map_picker_state.cpp places/map_picker_state.h
    places/place_finder.cpp places/place_finder.h
    places/address_picker_state.cpp places/address_picker_state.h
    places/business_address_picker_state.cpp places/business_address_picker_state.h)
list(APPEND business_pages_tests
    places/tests/setup_address_finder_test.cpp
    places/tests/map_picker_state_test.cpp
    places/tests/map_picker_view_test.cpp
    places/tests/fake_device_location.h
    places/tests/place_finder_test.cpp
    places/tests/fake_address_finder.h
    places/tests/address_picker_state_test.cpp
    places/tests/held_lookup.h
    places/tests/business_address_picker_state_test.cpp
    places/tests/address_pickers_view_test.cpp)
list(APPEND business_pages_qml CloudMapPicker.qml CloudAddressPicker.qml BusinessAddressPicker.qml)
list(APPEND business_pages_deps harlune_ui_address_picker harlune_ui_map_picker brenvik_app_place)
# The pickers' tests run against the geo stand-in program on a free loopback port.
function(places_add_geo_standin)
    target_compile_definitions(brenvik_business_pages_tests PRIVATE
        GEO_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:geo_standin>,${PROJECT_BINARY_DIR}>")
    add_dependencies(brenvik_business_pages_tests geo_standin)
endfunction()
list(APPEND business_pages_after places_add_geo_standin)
