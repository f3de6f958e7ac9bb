# The engine link of a ready workspace and step-up confirmation.
list(APPEND cloud_sources
    session_link.cpp
    session_step_up.cpp)
list(APPEND cloud_deps brenvik_remote_model)
list(APPEND cloud_tests
    tests/session_link_test.cpp
    tests/step_up_test.cpp)
# The link test opens the engine link's socket itself.
find_package(Qt6 6.4 REQUIRED COMPONENTS WebSockets)
list(APPEND cloud_test_deps Qt6::WebSockets)
