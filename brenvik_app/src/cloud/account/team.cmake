# The team page: the people of the business with their roles, screens, calls and access, the invitations,
# whom each phone line rings, and its dialogs. Its records and requests, rules and view models live in team/.
list(APPEND account_sources
    team/team_records.cpp team/team_records.h
    team/team_rules.cpp team/team_rules.h
    team/team_people_model.cpp team/team_people_model.h
    team/team_dialogs.cpp team/team_dialogs.h
    team/team_page.cpp team/team_page.h)
list(APPEND account_qml TeamPage.qml TeamMemberRow.qml TeamInviteRow.qml AccessEditorDialog.qml RingDialog.qml)
list(APPEND account_tests
    tests/team_fixture.h
    tests/team_rules_test.cpp
    tests/team_page_test.cpp)
# The type registration includes the view models' headers by their bare names.
list(APPEND account_header_dirs ${CMAKE_CURRENT_SOURCE_DIR}/team)
list(APPEND account_deps brenvik_skeleton)

# The page with 500 members and 200 invitations: its first frame and a role change. Not run by the tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS QuickControls2 Test)
brenvik_benchmark(brenvik_team_page_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/team_page_bench.cpp
    DEPS brenvik_account_pages Qt6::QuickControls2 Qt6::Test)
