# The pages a tapped push message opens while the hub is up: market requests, an order's conversation, a
# team chat and the call note.
list(APPEND hub_sources push_page_opener.cpp push_page_opener.h)
list(APPEND hub_qml PushPages.qml CallNoteBody.qml)
list(APPEND hub_tests tests/push_pages_test.cpp)
list(APPEND hub_deps brenvik_push_calls brenvik_drivers)
