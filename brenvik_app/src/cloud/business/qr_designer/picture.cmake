# The QR card renderer, its on-screen view and the card export: the PNG at 300 dpi and the PDFs at print size
# (bleed, crop and fold marks) and on A4. Its tests draw small cards against reviewed pictures, read every
# engine card back with ZXing-cpp and check the PDFs with poppler's and qpdf's tools.
list(APPEND business_pages_sources
    qr_designer/qr_card_picture.cpp qr_designer/qr_card_picture.h
    qr_designer/qr_card_steps.cpp qr_designer/qr_card_steps.h
    qr_designer/qr_card_text.cpp qr_designer/qr_card_text.h
    qr_designer/qr_card_export.cpp qr_designer/qr_card_export.h
    qr_designer/qr_card_view.cpp qr_designer/qr_card_view.h)
list(APPEND business_pages_tests
    qr_designer/tests/qr_card_fixture.h
    qr_designer/tests/qr_card_picture_test.cpp
    qr_designer/tests/qr_card_engine_cards_test.cpp
    qr_designer/tests/qr_card_export_test.cpp
    qr_designer/tests/qr_card_view_test.cpp)
if(NOT harlune_qr_cards_test_readers IN_LIST business_pages_test_deps)
    list(APPEND business_pages_test_deps harlune_qr_cards_test_readers)
endif()
function(qr_card_picture_test_paths)
    brenvik_source_relative(golden ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/fixtures/golden)
    target_compile_definitions(brenvik_business_pages_tests PRIVATE
        QR_CARD_GOLDEN_DIR="${golden}"
        QR_ENGINE_CARDS_DIR="harlune_apps/qr_cards/tests/fixtures/golden")
endfunction()
list(APPEND business_pages_after qr_card_picture_test_paths)
