# The app links: the dispatcher of every link the application is opened with (the customer links' grammar
# comes from the market library), and the source of links (the start argument, then a user-only local
# socket for later launches).
list(APPEND area_sources
    root_log.cpp root_log.h
    customer_visits.cpp customer_visits.h
    kept_email_link.cpp kept_email_link.h
    app_link_host.h
    app_links.cpp app_links.h
    link_source.cpp link_source.h)
list(APPEND area_deps brenvik_market Qt6::Network QCoro6::Network)
list(APPEND area_tests
    tests/fake_link_host.h
    tests/link_grammar_test.cpp
    tests/app_links_test.cpp
    tests/app_links_run_test.cpp
    tests/growth_event_test.cpp
    tests/kept_email_link_test.cpp
    tests/link_source_test.cpp
    tests/desktop_entry_test.cpp)
list(APPEND area_test_deps Qt6::Network QCoro6::Network)
