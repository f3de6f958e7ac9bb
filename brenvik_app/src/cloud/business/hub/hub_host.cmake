# The frame's "My business" page: the choice between the hub and the short management page.
list(APPEND hub_sources management_choice.cpp management_choice.h)
list(APPEND hub_qml ManagementHost.qml)
list(APPEND hub_tests tests/management_host_test.cpp)
