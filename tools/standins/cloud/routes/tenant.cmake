# The invitation, business and e-mail confirmation routes of the cloud stand-in, with their tests.
# Included by the folder's CMakeLists.txt once cloud_standin_core and cloud_standin_tests exist.
set(cloud_standin_dir ${CMAKE_CURRENT_LIST_DIR}/..)
target_sources(cloud_standin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/invites.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tenant.cpp)
target_sources(cloud_standin_tests PRIVATE ${cloud_standin_dir}/tests/tenant_routes_test.cpp)
