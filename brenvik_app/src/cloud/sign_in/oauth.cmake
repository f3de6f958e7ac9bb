# Browser sign-in with Google, Microsoft or Apple: the system browser as the sign-in window and its
# one-shot loopback server.
list(APPEND sign_in_sources
    loopback_oauth_io.cpp loopback_oauth_io.h
    oauth_window.cpp oauth_window.h)
list(APPEND sign_in_deps platform_http platform_desktop)
list(APPEND sign_in_tests
    tests/oauth_window_fixture.h
    tests/loopback_oauth_test.cpp
    tests/oauth_window_test.cpp
    tests/browser_sign_in_e2e_test.cpp)
