# The order alert settings: one form, compact in the set-up's ordering step and detailed on the alerts
# page, that page and the tile that opens it.
list(APPEND business_sources
    orders/alerts/order_alerts_form.cpp orders/alerts/order_alerts_form.h
    orders/alerts/order_alerts_page.cpp orders/alerts/order_alerts_page.h
    orders/alerts/order_alerts_tile.cpp orders/alerts/order_alerts_tile.h)
list(APPEND business_qml
    OrderAlertsToggle.qml
    OrderAlertsChoice.qml
    OrderAlertsForm.qml
    OrderAlertsPage.qml
    OrderAlertsTile.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR}/alerts)
list(APPEND business_deps brenvik_skeleton)
# Only the alerts form draws its rows.
set_source_files_properties(OrderAlertsToggle.qml OrderAlertsChoice.qml PROPERTIES QT_QML_INTERNAL_TYPE TRUE)
list(APPEND business_tests
    tests/order_alerts_form_test.cpp
    tests/order_alerts_page_test.cpp)
# The page's tests run a real cloud session over the stand-in.
list(APPEND business_test_deps brenvik_remote_model)
