# Browser sign-in's half in the client: the PKCE pair, the pending record in the secure store and the
# receiver of the browser's return link.
list(APPEND cloud_sources
    pkce.cpp pkce.h
    oauth_vault.cpp oauth_vault.h
    browser_oauth.cpp browser_oauth.h)
list(APPEND cloud_deps platform_desktop platform_secure)
list(APPEND cloud_tests tests/browser_oauth_test.cpp)
