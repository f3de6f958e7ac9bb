# The engine link of a ready workspace, step-up confirmation and the session's push hooks.
list(APPEND cloud_sources
    push_hooks.cpp push_hooks.h
    session_link.cpp
    session_step_up.cpp)
list(APPEND cloud_deps brenvik_remote_model)
list(APPEND cloud_tests
    tests/session_link_test.cpp
    tests/step_up_test.cpp
    tests/push_hooks_test.cpp)
# The link test opens the engine link's socket itself.
find_package(Qt6 6.4 REQUIRED COMPONENTS WebSockets)
list(APPEND cloud_test_deps Qt6::WebSockets)
