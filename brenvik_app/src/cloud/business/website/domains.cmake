# The website's own domains: their progress and DNS records, the main address, disconnecting, and the
# 30-second check of pending domains while the screen is on top.
list(APPEND business_pages_sources
    website/website_domains_screen.cpp website/website_domains_screen.h)
list(APPEND business_pages_qml WebsiteDomainsScreen.qml)
list(APPEND business_pages_tests
    website/tests/website_domains_screen_test.cpp
    website/tests/website_domains_view_test.cpp)
