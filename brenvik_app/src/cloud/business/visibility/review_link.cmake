# The review link dialog: the business's Google review link copied, shared as text, or shared as a QR
# picture (its tests read the picture back with ZXing-cpp and with zbarimg).
list(APPEND business_pages_sources
    visibility/visibility_review_link_dialog.cpp visibility/visibility_review_link_dialog.h)
list(APPEND business_pages_qml VisibilityReviewLinkDialog.qml)
list(APPEND business_pages_tests visibility/tests/visibility_review_link_dialog_test.cpp)
list(APPEND business_pages_test_deps harlune_qr_cards_test_readers)
