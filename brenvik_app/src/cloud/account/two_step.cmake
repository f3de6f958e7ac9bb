# Two-step verification: the panel of the account page, the authenticator set-up dialog and the set-up
# wizard, their requests and texts, and the QR code of an authenticator's key (the tests read it back with
# ZXing-cpp).
list(APPEND account_sources
    two_step/two_step_requests.cpp two_step/two_step_requests.h
    two_step/two_step_texts.cpp two_step/two_step_texts.h
    two_step/totp_key.cpp two_step/totp_key.h
    two_step/totp_setup_dialog.cpp two_step/totp_setup_dialog.h
    two_step/two_step_panel.cpp two_step/two_step_panel.h
    two_step/two_step_wizard.cpp two_step/two_step_wizard.h)
list(APPEND account_qml TwoStepPanel.qml TotpSetupDialog.qml TwoStepWizard.qml)
list(APPEND account_tests
    tests/two_step_fixture.h
    tests/two_step_requests_test.cpp
    tests/two_step_panel_test.cpp
    tests/two_step_wizard_test.cpp)
list(APPEND account_test_deps harlune_qr_cards_test_readers)
# The generated type registration includes the states' headers by their bare names; the library is made in ui/.
cmake_language(DEFER CALL target_include_directories brenvik_account_pages PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/two_step)
