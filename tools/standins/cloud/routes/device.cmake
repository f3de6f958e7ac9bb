# Device sign-in (passkeys and device credentials) and the start of a browser sign-in, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/device.cpp ${CMAKE_CURRENT_LIST_DIR}/oauth.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/device_routes_test.cpp
                                           ${CMAKE_CURRENT_LIST_DIR}/../tests/oauth_routes_test.cpp)
