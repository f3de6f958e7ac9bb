# The business's details, opening hours and ordering settings: their readers over the engine link, the
# business types, and the screens that edit them panel by panel.
list(APPEND business_pages_sources
    details/engine_values.cpp details/engine_values.h
    details/business_profile.cpp details/business_profile.h
    details/opening_hours.cpp details/opening_hours.h
    details/ordering.cpp details/ordering.h
    details/business_details_api.cpp details/business_details_api.h
    details/business_types.cpp details/business_types.h
    details/details_words.cpp details/details_words.h
    details/hours_editor.cpp details/hours_editor.h
    details/panel_saving.cpp details/panel_saving.h
    details/details_screen.cpp details/details_screen.h
    details/ordering_form.cpp details/ordering_form.h
    details/ordering_screen.cpp details/ordering_screen.h
    details/picture_tile.cpp details/picture_tile.h)
list(APPEND business_pages_qml
    DetailsToggle.qml DetailsTimePicker.qml DetailsHoursEditor.qml DetailsPictureTile.qml DetailsScreen.qml
    OrderingForm.qml OrderingScreen.qml)
list(APPEND business_pages_tests
    details/tests/details_readers_test.cpp
    details/tests/business_types_test.cpp
    details/tests/hours_editor_test.cpp
    details/tests/ordering_form_test.cpp
    details/tests/details_fixture.h
    details/tests/details_screen_test.cpp
    details/tests/ordering_screen_test.cpp
    details/tests/picture_tile_test.cpp)
list(APPEND business_pages_deps brenvik_wire harlune_ui_address_picker)
