# The support page, one conversation's screen with its photo preview and photo pictures, over their view
# models. Paths are from the folder above ui/.
list(APPEND support_sources
    ui/support_picture.cpp ui/support_picture.h)
list(APPEND support_qml
    SupportPage.qml
    SupportConversation.qml
    SupportPhotoPreview.qml
    SupportPhoto.qml)
list(APPEND support_tests
    ui/tests/support_page_views_test.cpp
    ui/tests/support_conversation_views_test.cpp)

# The views' own icons join the kit's, which the icon provider draws by name.
function(support_views_icons)
    qt_add_resources(brenvik_support "brenvik_support_icons" PREFIX "/harlune_ui"
        BASE ${support_dir}/ui
        FILES ${support_dir}/ui/icons/support_attach.svg ${support_dir}/ui/icons/support_chevron.svg)
endfunction()
list(APPEND support_after support_views_icons)
