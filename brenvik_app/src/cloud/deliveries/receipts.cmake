# Orders from other platforms entered from receipt photos: the check form of a draft, the capture page
# (photos, the engine's read, the save), the staff section's button, and the viewer of a delivery's stored
# receipt photos, with their words.
list(APPEND deliveries_sources
    receipts/receipt_photo.cpp receipts/receipt_photo.h
    receipts/receipt_form_rules.cpp receipts/receipt_form_rules.h
    receipts/receipt_words.cpp receipts/receipt_words.h
    receipts/receipt_lines_model.cpp receipts/receipt_lines_model.h
    receipts/receipt_draft_form.cpp receipts/receipt_draft_form.h
    receipts/receipt_picture.cpp receipts/receipt_picture.h
    receipts/receipt_capture.cpp receipts/receipt_capture.h
    receipts/receipt_photos.cpp receipts/receipt_photos.h
    receipts/add_from_receipt.cpp receipts/add_from_receipt.h)
list(APPEND deliveries_qml
    ReceiptDraftForm.qml
    ReceiptCapturePage.qml
    ReceiptPhotosPage.qml
    AddFromReceiptButton.qml)
list(APPEND deliveries_tests
    tests/receipt_photo_test.cpp
    tests/receipt_form_rules_test.cpp
    tests/receipt_form_view_test.cpp
    tests/receipt_capture_test.cpp
    tests/receipt_photos_test.cpp
    tests/receipt_engine_test.cpp)
list(APPEND deliveries_deps brenvik_app_place)
# The generated type registration includes the states' headers by their bare names.
function(receipts_include_folder)
    target_include_directories(brenvik_deliveries PRIVATE ${deliveries_dir}/receipts)
endfunction()
list(APPEND deliveries_after receipts_include_folder)
