# The website's address: the new name, the full new address typed again, and the change through the cloud.
list(APPEND business_pages_sources
    website/website_address_screen.cpp website/website_address_screen.h)
list(APPEND business_pages_qml WebsiteAddressScreen.qml)
list(APPEND business_pages_tests
    website/tests/website_address_screen_test.cpp
    website/tests/website_address_view_test.cpp)
