# The market requests in brief, outside the requests page: the hub's overview tile and the section banner,
# and the person's switch for market notifications.
list(APPEND area_sources
    market_summary_texts.cpp market_summary_texts.h
    market_requests_card.cpp market_requests_card.h
    market_notify_panel.cpp market_notify_panel.h)
list(APPEND area_qml MarketRequestsCard.qml MarketNotifyPanel.qml)
list(APPEND area_tests
    tests/market_summary_fixture.h
    tests/market_summary_test.cpp)
