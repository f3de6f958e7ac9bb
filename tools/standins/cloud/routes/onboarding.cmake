# Declining an invitation, a business's plan checkout and billing portal with the stand-in's own pages they
# lead to, with their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/onboarding.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/onboarding_routes_test.cpp)
