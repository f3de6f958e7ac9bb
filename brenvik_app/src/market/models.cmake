# The market's records (places with their menus, offers, deals, hours and ordering rules; the customer's
# orders) and their JSON: the lenient reading rules, and the writers whose output reads back equal.
list(APPEND market_sources
    market_json_reading.cpp market_json_reading.h
    market_opening_hours.h market_closure.h market_ordering.h market_booking_rules.h
    market_deal.h market_loyalty.h market_place_social.h market_place_parts.cpp
    market_offer.cpp market_offer.h
    market_menu_item.cpp market_menu_item.h
    market_place.cpp market_place.h
    market_applied_offer.h
    market_order.cpp market_order.h)
list(APPEND market_deps brenvik_wire)
list(APPEND market_tests
    tests/market_json_reading_test.cpp
    tests/market_place_parts_test.cpp
    tests/market_menu_item_test.cpp
    tests/market_place_test.cpp
    tests/market_order_test.cpp
    tests/market_big_place.h
    tests/market_bad_place_test.cpp)
