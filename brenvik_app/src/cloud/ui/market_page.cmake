# "Requests from Brenvik": the market's waiting requests with their countdowns and today's answered ones,
# answered through the order dialogs of the business library.
list(APPEND area_sources
    market_request_texts.cpp market_request_texts.h
    market_request_lists.cpp market_request_lists.h
    market_requests_page_model.cpp market_requests_page_model.h
    market_requests_page.cpp market_requests_page.h)
list(APPEND area_qml
    MarketRequestsPage.qml
    MarketRequestCard.qml
    MarketEarlierRow.qml
    OrderAlertsOverlay.qml)
list(APPEND area_tests
    tests/market_request_texts_test.cpp
    tests/market_requests_page_test.cpp)
list(APPEND area_deps brenvik_cloud_business)
