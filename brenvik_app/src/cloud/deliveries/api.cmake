# The engine's delivery and receipt calls (and their handle for pages that pass the api on), the change
# signal of deliveries, the drivers on duty, the live driver board of the cloud, what the page's sheets need
# of the page and what a page gives the map; the tests' fixture and scripted api.
list(APPEND deliveries_sources
    deliveries_api.cpp deliveries_api.h
    deliveries_api_handle.h
    deliveries_changed.cpp deliveries_changed.h
    drivers_api.cpp drivers_api.h
    live_board.cpp live_board.h
    driver_control.cpp driver_control.h
    deliveries_page_host.h
    delivery_map_inputs.h)
list(APPEND deliveries_tests
    tests/deliveries_fixture.h
    tests/scripted_deliveries_api.h
    tests/fixture_smoke_test.cpp
    tests/deliveries_api_test.cpp
    tests/drivers_api_test.cpp
    tests/live_board_test.cpp)
