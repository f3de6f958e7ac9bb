# The views of order claims and hand-over evidence over their view models. Paths are from the folder above
# ui/.
list(APPEND claims_sources
    ui/claim_picture.cpp ui/claim_picture.h)
list(APPEND claims_qml
    BusinessClaimsPage.qml
    ClaimThreadView.qml
    HandoverEvidenceView.qml)
list(APPEND claims_tests
    ui/tests/claims_views_test.cpp)
