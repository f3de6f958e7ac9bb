# The agreement step: the partner agreement, the versions already accepted with their signed copies, and the
# signature form.
list(APPEND business_sources
    partner/agreement_body.cpp partner/agreement_body.h)
list(APPEND business_qml AgreementBody.qml SignedCopyDialog.qml)
# The agreement text is shown by the agreements package's view.
list(APPEND business_deps brenvik_agreements)
list(APPEND business_tests
    partner/tests/agreement_body_test.cpp)
