# The workspace chooser and the join invite screen: the stages between signing in and a chosen business,
# their shared screen base and texts (the failure sentence the other onboarding screens use too), and the
# icons of the invitations' sections.
list(APPEND sign_in_sources
    onboarding_texts.cpp onboarding_texts.h
    onboarding_screen.cpp onboarding_screen.h
    onboarding_workspace_list.cpp onboarding_workspace_list.h
    onboarding_workspace.cpp onboarding_workspace.h
    join_invite_texts.cpp join_invite_texts.h
    join_invite_decline.cpp join_invite_decline.h
    join_invite_screen.cpp join_invite_screen.h)
list(APPEND sign_in_qml WorkspaceScreen.qml JoinInviteScreen.qml)
list(APPEND sign_in_icons
    icons/sign_in_group_add.svg icons/sign_in_kitchen_pot.svg icons/sign_in_point_of_sale.svg
    icons/sign_in_room_service.svg icons/sign_in_scooter.svg icons/sign_in_mail.svg)
list(APPEND sign_in_tests
    tests/onboarding_fixture.h
    tests/workspace_screen_test.cpp
    tests/join_invite_screen_test.cpp)
