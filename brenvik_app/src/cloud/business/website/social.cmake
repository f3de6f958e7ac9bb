# The business's social links: one field per network, each an @name or a link to the business's page there,
# checked before anything is saved with the business's details.
list(APPEND business_pages_sources
    website/social_links_editor.cpp website/social_links_editor.h)
list(APPEND business_pages_qml SocialLinksEditor.qml)
list(APPEND business_pages_tests
    website/tests/social_links_editor_test.cpp
    website/tests/social_links_view_test.cpp)
list(APPEND business_pages_deps brenvik_skeleton harlune_ui_social_fields)
