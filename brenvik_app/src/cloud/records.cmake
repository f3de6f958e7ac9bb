# The signed-in person's records (account, workspaces, permissions, invitations, terms, step-up settings)
# and the account requests of the client.
list(APPEND cloud_sources
    me.cpp me.h
    team_scope.cpp team_scope.h
    invitations.cpp invitations.h
    step_up_settings.cpp step_up_settings.h
    account_requests.cpp)
list(APPEND cloud_tests
    tests/me_test.cpp
    tests/team_scope_test.cpp
    tests/invitations_test.cpp
    tests/e2e_account_requests_test.cpp)
# The page keys test reads the engine UI's page names and the views that ask for page keys.
list(APPEND cloud_test_deps harlune_ui_state)
set_source_files_properties(tests/team_scope_test.cpp PROPERTIES
    SKIP_UNITY_BUILD_INCLUSION ON
    COMPILE_DEFINITIONS
        "ENGINE_UI_VIEWS=\"harlune_ui/ui\";DESKTOP_EXTRAS_SOURCE=\"harlune/ui/desktop/extras/desktop_extras.cpp\"")
