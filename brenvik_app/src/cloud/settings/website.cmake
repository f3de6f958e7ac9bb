# The notification mute, the website management page with its management links, and the domains section.
list(APPEND settings_sources
    website/website_log.cpp website/website_log.h
    website/website_words.cpp website/website_words.h
    website/site_requests.cpp website/site_requests.h
    website/notification_mute.cpp website/notification_mute.h
    website/management_page.cpp website/management_page.h
    website/domains_section.cpp website/domains_section.h
    website/withdraw_handover.cpp website/withdraw_handover.h)
list(APPEND settings_qml NotificationMute.qml ManagementPage.qml DomainsSection.qml)
list(APPEND settings_tests
    tests/website_fixture.h
    tests/website_words_test.cpp
    tests/website_mute_test.cpp
    tests/website_management_test.cpp
    tests/website_domains_test.cpp)
list(APPEND settings_header_dirs website)
# Management links are checked as checkout links are; the browser is reached through the desktop's opener.
list(APPEND settings_deps brenvik_sign_in platform_desktop)
