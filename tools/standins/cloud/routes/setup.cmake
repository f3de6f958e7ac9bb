# What the business set-up asks the cloud: the business types, type interest and the onboarding notice.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/setup.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/setup_routes_test.cpp)
