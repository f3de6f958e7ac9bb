# The deliveries board view: the keyed lists of tabs, notes, cards and finished deliveries, the map's inputs,
# and the page itself.
list(APPEND deliveries_sources
    board_rows.cpp board_rows.h
    board_view.cpp board_view.h)
list(APPEND deliveries_qml
    DeliveriesPage.qml
    DeliveryCard.qml
    DeliveriesBoardList.qml)
list(APPEND deliveries_tests
    tests/pages_double.h
    tests/board_view_test.cpp
    tests/deliveries_page_view_test.cpp)
