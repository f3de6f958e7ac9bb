# The drivers page and the driver page: their states over the drivers feed, what the pages need to reach a
# driver (the team calls of the push layer, the phone), and their views.
list(APPEND drivers_sources
    pages/team_calls_port.cpp pages/team_calls_port.h
    pages/driver_contact.h
    pages/phone_dial.cpp pages/phone_dial.h
    pages/drivers_page_words.cpp pages/drivers_page_words.h
    pages/drivers_page_state.cpp pages/drivers_page_state.h
    pages/driver_page_state.cpp pages/driver_page_state.h)
list(APPEND drivers_qml
    DriversPage.qml
    DriverCard.qml
    DriverPage.qml
    DriverDeliveryRow.qml)
list(APPEND drivers_deps brenvik_purchase)
list(APPEND drivers_tests
    tests/drivers_pages_test.cpp
    tests/drivers_pages_view_test.cpp)

# The view tests draw the map over the geo stand-in's street tiles, on a free loopback port.
function(drivers_pages_add_geo_standin)
    target_compile_definitions(brenvik_drivers_tests PRIVATE
        GEO_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:geo_standin>,${PROJECT_BINARY_DIR}>")
    add_dependencies(brenvik_drivers_tests geo_standin)
endfunction()
list(APPEND drivers_after drivers_pages_add_geo_standin)
