# The views of order claims and hand-over evidence over their view models, the thread's photo picking and
# viewing, and the wiring that lets the deliveries' evidence button open the claims side's view. Paths are
# from the folder above ui/.
list(APPEND claims_sources
    ui/claim_picture.cpp ui/claim_picture.h
    ui/claim_photo_pick.cpp ui/claim_photo_pick.h
    claims_wiring.cpp claims_wiring.h)
list(APPEND claims_qml
    BusinessClaimsPage.qml
    ClaimThreadView.qml
    ClaimPhotoViewer.qml
    HandoverEvidenceView.qml)
list(APPEND claims_tests
    ui/tests/claims_views_test.cpp
    ui/tests/claim_thread_views_test.cpp
    ui/tests/claims_wiring_test.cpp)
