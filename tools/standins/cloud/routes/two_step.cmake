# Two-step verification: its settings, its ways of getting a code and the authenticator app, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/two_step.cpp
    ${CMAKE_CURRENT_LIST_DIR}/two_step_totp.cpp ${CMAKE_CURRENT_LIST_DIR}/two_step_totp.h)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/two_step_routes_test.cpp)
