# The QR designer screen: its state over the engine's studio, the style chips and colour swatches, the
# customise and preview panels as view data, and the loader of the pictures the cards draw.
list(APPEND business_pages_sources
    qr_designer/qr_designer_words.cpp qr_designer/qr_designer_words.h
    qr_designer/styles.cpp qr_designer/styles.h
    qr_designer/customise.cpp qr_designer/customise.h
    qr_designer/preview.cpp qr_designer/preview.h
    qr_designer/qr_card_pictures.cpp qr_designer/qr_card_pictures.h
    qr_designer/qr_designer_screen.cpp qr_designer/qr_designer_screen.h)
list(APPEND business_pages_qml QrDesignerScreen.qml QrStyles.qml QrColours.qml QrCustomise.qml QrPreview.qml)
list(APPEND business_pages_tests
    qr_designer/tests/qr_designer_fixture.h
    qr_designer/tests/qr_styles_test.cpp
    qr_designer/tests/qr_customise_test.cpp
    qr_designer/tests/qr_preview_test.cpp
    qr_designer/tests/qr_card_pictures_test.cpp
    qr_designer/tests/qr_designer_state_test.cpp
    qr_designer/tests/qr_designer_export_test.cpp
    qr_designer/tests/qr_designer_engine_test.cpp
    qr_designer/tests/qr_designer_view_test.cpp)
