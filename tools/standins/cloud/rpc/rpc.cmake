# The serving side of the remote engine link: frames, switches and side routes in cloud_standin_core; the
# engine it hosts (--engine-data) with the method rows in cloud_standin_engine. Included by the folder's
# CMakeLists.txt once cloud_standin_core and the program exist.
target_sources(cloud_standin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/rpc_control.cpp ${CMAKE_CURRENT_LIST_DIR}/rpc_control.h
    ${CMAKE_CURRENT_LIST_DIR}/rpc_host.h
    ${CMAKE_CURRENT_LIST_DIR}/rpc_methods.cpp ${CMAKE_CURRENT_LIST_DIR}/rpc_methods.h
    ${CMAKE_CURRENT_LIST_DIR}/rpc_session.cpp ${CMAKE_CURRENT_LIST_DIR}/rpc_session.h
    ${CMAKE_CURRENT_LIST_DIR}/rpc_switches.cpp ${CMAKE_CURRENT_LIST_DIR}/rpc_switches.h)
target_link_libraries(cloud_standin_core PUBLIC platform_core)

# The files of method rows, by kind (engine, apps or data): each kind's add...Methods is called once its
# file is listed here.
set(cloud_standin_row_sources)
set(cloud_standin_row_kinds)
macro(cloud_standin_method_rows kind)
    list(APPEND cloud_standin_row_kinds ${kind})
    foreach(file ${ARGN})
        list(APPEND cloud_standin_row_sources ${CMAKE_CURRENT_LIST_DIR}/${file})
    endforeach()
endmacro()
# Tests over the hosted engine's parts, joining the stand-in's test program (which then links the engine).
set(cloud_standin_engine_test_sources)
macro(cloud_standin_engine_tests)
    foreach(file ${ARGN})
        list(APPEND cloud_standin_engine_test_sources ${CMAKE_CURRENT_LIST_DIR}/${file})
    endforeach()
endmacro()

# Method rows and their tests: one line per file set, added by the owner of the files.
cloud_standin_method_rows(data data_methods.cpp query_guard.cpp query_guard.h mcp_row_guard.cpp mcp_row_guard.h)
cloud_standin_engine_tests(engine_rows_fixture.h)
cloud_standin_engine_tests(query_guard_test.cpp)
cloud_standin_engine_tests(link_secrets_test.cpp)
cloud_standin_engine_tests(menu_rows_test.cpp)
cloud_standin_method_rows(engine engine_methods.cpp)
cloud_standin_engine_tests(engine_methods_test.cpp)
cloud_standin_method_rows(apps apps_methods.cpp)
cloud_standin_method_rows(business business_methods.cpp)
cloud_standin_method_rows(deliveries deliveries_methods.cpp deliveries_settings_methods.cpp deliveries_rows.h)
cloud_standin_engine_tests(deliveries_methods_test.cpp)
cloud_standin_engine_tests(order_rows_test.cpp)
cloud_standin_method_rows(today today_methods.cpp)
cloud_standin_engine_tests(today_methods_test.cpp)
cloud_standin_method_rows(hub hub_methods.cpp)
cloud_standin_engine_tests(hub_rows_test.cpp)
cloud_standin_method_rows(website website_methods.cpp)
cloud_standin_engine_tests(website_methods_test.cpp)
cloud_standin_method_rows(customers customers_methods.cpp)
cloud_standin_engine_tests(customers_methods_test.cpp)
cloud_standin_method_rows(history history_methods.cpp)
cloud_standin_engine_tests(history_methods_test.cpp)
cloud_standin_method_rows(offers offers_methods.cpp)
cloud_standin_engine_tests(offers_methods_test.cpp)
cloud_standin_method_rows(details details_methods.cpp)
cloud_standin_engine_tests(details_methods_test.cpp)
cloud_standin_method_rows(menu menu_methods.cpp)
cloud_standin_engine_tests(menu_methods_test.cpp)
cloud_standin_method_rows(photos photos_methods.cpp)
cloud_standin_engine_tests(photos_methods_test.cpp)
cloud_standin_method_rows(setup setup_methods.cpp)
cloud_standin_engine_tests(setup_methods_test.cpp)
cloud_standin_method_rows(records records_methods.cpp)
cloud_standin_engine_tests(records_methods_test.cpp)
cloud_standin_method_rows(qr qr_methods.cpp)
cloud_standin_engine_tests(qr_methods_test.cpp)
cloud_standin_method_rows(features features_methods.cpp)
cloud_standin_engine_tests(features_methods_test.cpp)
cloud_standin_method_rows(figures figures_methods.cpp)
cloud_standin_engine_tests(figures_methods_test.cpp)
cloud_standin_method_rows(calls calls_methods.cpp)
cloud_standin_engine_tests(calls_methods_test.cpp)

# The engine the stand-in hosts with --engine-data, once the engine test model is built.
if(TARGET harlune_ui_state_testing)
    brenvik_library(cloud_standin_engine
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/engine_host.cpp ${CMAKE_CURRENT_LIST_DIR}/engine_host.h
            ${CMAKE_CURRENT_LIST_DIR}/engine_requests.cpp
            ${CMAKE_CURRENT_LIST_DIR}/print_methods.cpp
            ${CMAKE_CURRENT_LIST_DIR}/state_snapshot.cpp ${CMAKE_CURRENT_LIST_DIR}/state_snapshot.h
            ${cloud_standin_row_sources}
        DEPS cloud_standin_core harlune_ui_state_testing brenvik_printing)
    foreach(kind ${cloud_standin_row_kinds})
        string(TOUPPER ${kind} upper)
        target_compile_definitions(cloud_standin_engine PRIVATE CLOUD_STANDIN_ROWS_${upper})
    endforeach()
    target_link_libraries(brenvik-cloud-standin PRIVATE cloud_standin_engine)
    target_compile_definitions(brenvik-cloud-standin PRIVATE CLOUD_STANDIN_ENGINE)
    # The link over a hosted engine, its side routes, and the shop devices' print calls through it.
    target_sources(cloud_standin_tests PRIVATE ${cloud_standin_engine_test_sources}
        ${CMAKE_CURRENT_LIST_DIR}/../tests/engine_link.h
        ${CMAKE_CURRENT_LIST_DIR}/../tests/rpc_link_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../tests/rpc_side_routes_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../tests/print_rows_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../tests/rpc_methods_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../tests/rpc_session_test.cpp)
    target_link_libraries(cloud_standin_tests PRIVATE cloud_standin_engine brenvik_rpc harlune_print_testing)
    target_compile_definitions(cloud_standin_tests PRIVATE CLOUD_STANDIN_ENGINE)
endif()
if(TARGET cloud_standin_engine)
    set_property(TARGET cloud_standin_tests APPEND PROPERTY BRENVIK_TEST_LABELS
        "RpcLink*=cloud_standin" "RpcSideRoutes*=cloud_standin" "PrintRows*=cloud_standin"
        "RpcMethodReaders*=cloud_standin" "RpcUploadStore*=cloud_standin" "RpcSessionTest*=cloud_standin")
endif()
