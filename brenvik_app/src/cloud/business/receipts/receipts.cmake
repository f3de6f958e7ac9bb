# The offline receipt scan: the button, the shrinking of the picture and the engine's "receipts.save".
list(APPEND business_pages_sources
    receipts/receipt_photo.cpp receipts/receipt_photo.h
    receipts/scan_receipt_button.cpp receipts/scan_receipt_button.h)
list(APPEND business_pages_qml ScanReceiptButton.qml)
list(APPEND business_pages_tests
    receipts/tests/receipt_photo_test.cpp
    receipts/tests/scan_receipt_test.cpp)
list(APPEND business_pages_deps brenvik_local_ai brenvik_purchase brenvik_environment)
