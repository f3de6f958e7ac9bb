# The account page's sign-in details (name and password), the identity re-check with its dialogs, and the
# change of the sign-in address, with their tests against the cloud stand-in.
list(APPEND account_sources
    credentials/credential_words.cpp credentials/credential_words.h
    credentials/credential_calls.cpp credentials/credential_calls.h
    credentials/credential_requests.cpp credentials/credential_requests.h
    credentials/account_credentials.cpp credentials/account_credentials.h
    credentials/account_text_dialog.cpp credentials/account_text_dialog.h
    credentials/fresh_check.cpp credentials/fresh_check.h
    credentials/transfer_dialogs.cpp credentials/transfer_dialogs.h
    credentials/change_email_panel.cpp credentials/change_email_panel.h)
list(APPEND account_qml
    AccountCredentials.qml
    AccountDialogFrame.qml
    AccountTextDialog.qml
    ChangeEmailPanel.qml
    FreshCheckDialog.qml
    SignInCodeDialog.qml)
list(APPEND account_tests
    tests/credentials_fixture.h
    tests/credentials_panel_test.cpp
    tests/credentials_fresh_check_test.cpp
    tests/credentials_email_change_test.cpp)
# The generated type registration includes the states' headers by their bare names; the library is made in
# ui/, after this fragment.
set(account_credentials_dir ${CMAKE_CURRENT_SOURCE_DIR}/credentials)
cmake_language(DEFER CALL target_include_directories brenvik_account_pages PRIVATE ${account_credentials_dir})
