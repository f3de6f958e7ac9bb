# The "Order claims" section: the claims page of the workspace over the session's client, in the hub's frame.
list(APPEND hub_sources claims_section.cpp claims_section.h)
list(APPEND hub_qml ClaimsScreen.qml)
list(APPEND hub_tests tests/claims_section_test.cpp)
list(APPEND hub_deps brenvik_claims)
