# The e-mail link screen (the root's page for links that need the person) and password recovery: their
# states, texts and views.
list(APPEND sign_in_sources
    links_texts.cpp links_texts.h
    email_link_screen.cpp email_link_screen.h
    password_recovery_screen.cpp password_recovery_screen.h)
list(APPEND sign_in_qml
    NewPasswordInput.qml
    EmailLinkScreen.qml
    PasswordRecoveryPage.qml)
list(APPEND sign_in_tests
    tests/links_fixture.h
    tests/email_link_screen_test.cpp
    tests/password_recovery_test.cpp)
list(APPEND sign_in_deps brenvik_skeleton harlune_ui_shared)
