# The cloud session: its stages, the person and workspaces it loads, invitations, terms and the person's
# own business, with its tests against the cloud stand-in.
list(APPEND cloud_sources
    session.cpp session.h
    session_business.cpp
    session_invites.cpp
    # The person's name and password.
    session_account.cpp account_updates.h
    # The open tab of the Settings page, which the purchase pages and the owners' frame read too.
    cloud_tab.cpp cloud_tab.h)
# The session owns the engine model of the ready workspace.
list(APPEND cloud_deps brenvik_remote_model)
list(APPEND cloud_tests
    tests/session_fixture.h
    tests/session_stage_test.cpp
    tests/session_business_test.cpp
    tests/session_currency_test.cpp
    tests/session_invites_test.cpp)

# Restore to ready against the stand-in with 200 workspaces: the client's own time. Not run by the tests.
# Defined once the directory has made brenvik_cloud.
function(brenvik_cloud_session_bench)
    brenvik_benchmark(brenvik_session_restore_bench
        SOURCES bench/session_restore_bench.cpp
        DEPS brenvik_cloud platform_testing)
    if(TARGET brenvik_session_restore_bench)
        target_compile_definitions(brenvik_session_restore_bench PRIVATE
            CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
            CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
        add_dependencies(brenvik_session_restore_bench brenvik-cloud-standin)
    endif()
endfunction()
cmake_language(DEFER CALL brenvik_cloud_session_bench)
