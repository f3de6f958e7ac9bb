#The control prefix, the faults, the contract check and the TLS listener of the cloud stand - in, with
#their tests.Included by the folder's CMakeLists.txt once cloud_standin_core and cloud_standin_tests
#exist.
find_package(OpenSSL REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Network)

set(cloud_standin_dir ${CMAKE_CURRENT_LIST_DIR}/..)
target_sources(cloud_standin_core PRIVATE
    ${cloud_standin_dir}/faults.cpp ${cloud_standin_dir}/faults.h
    ${CMAKE_CURRENT_LIST_DIR}/contracts.cpp ${CMAKE_CURRENT_LIST_DIR}/contracts.h
    ${CMAKE_CURRENT_LIST_DIR}/control_routes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_target.h
    ${CMAKE_CURRENT_LIST_DIR}/request_log.cpp ${CMAKE_CURRENT_LIST_DIR}/request_log.h
    ${CMAKE_CURRENT_LIST_DIR}/standin_gate.cpp ${CMAKE_CURRENT_LIST_DIR}/standin_gate.h
    ${CMAKE_CURRENT_LIST_DIR}/tls_listener.cpp ${CMAKE_CURRENT_LIST_DIR}/tls_listener.h)
target_link_libraries(cloud_standin_core PUBLIC platform_http platform_json Qt6::Network OpenSSL::Crypto)

#Each area's contract file is built in; a new file in contract/ is picked up at the next configure.
file(GLOB cloud_standin_contracts CONFIGURE_DEPENDS ${cloud_standin_dir}/contract/*.json)
qt_add_resources(cloud_standin_core cloud_standin_contracts
    PREFIX /cloud_standin
    BASE ${cloud_standin_dir}
    FILES ${cloud_standin_contracts})

file(GLOB cloud_standin_control_tests CONFIGURE_DEPENDS ${cloud_standin_dir}/tests/control_*.cpp
                                                          ${cloud_standin_dir}/tests/control_*.h)
target_sources(cloud_standin_tests PRIVATE ${cloud_standin_control_tests})
brenvik_source_relative(contracts ${cloud_standin_dir}/contract)
target_compile_definitions(cloud_standin_tests PRIVATE CLOUD_STANDIN_CONTRACTS="${contracts}")
