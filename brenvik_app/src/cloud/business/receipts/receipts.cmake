# The offline receipt scan: the button and the engine's "receipts.save" (the picture is made fit to send by
# the deliveries library's receipt photo rules).
list(APPEND business_pages_sources
    receipts/scan_receipt_button.cpp receipts/scan_receipt_button.h)
list(APPEND business_pages_qml ScanReceiptButton.qml)
list(APPEND business_pages_tests
    receipts/tests/scan_receipt_test.cpp)
list(APPEND business_pages_deps brenvik_deliveries brenvik_local_ai brenvik_purchase brenvik_environment)
