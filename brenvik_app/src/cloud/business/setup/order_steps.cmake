# The set-up's menu and ordering steps: the menu read into a draft kept on the engine, collection and delivery
# with their checks, and the compact order alerts form (the alerts form itself belongs to the order pages'
# library).
list(APPEND business_pages_sources setup/setup_order_steps.cpp setup/setup_order_steps.h)
list(APPEND business_pages_qml SetupMenuBody.qml SetupOrderingBody.qml)
list(APPEND business_pages_tests setup/tests/setup_order_steps_test.cpp)
