# The hub's today view: the overview tiles over today's numbers, the cards of the today sections, and the
# order actions under an order.
list(APPEND hub_sources
    overview_tiles.cpp overview_tiles.h
    today_dashboard.cpp today_dashboard.h
    today_phone_tile.cpp today_phone_tile.h
    manage_order_button.cpp manage_order_button.h)
list(APPEND hub_qml OverviewTiles.qml TodayDashboard.qml ManageOrderButton.qml)
list(APPEND hub_tests
    tests/overview_tiles_test.cpp
    tests/manage_order_button_test.cpp
    tests/today_dashboard_test.cpp
    tests/today_phone_tile_test.cpp)
