# The website's design: the grid of the restaurant designs as live thumbnails of the business's own site,
# one design large on a phone or computer frame with its colour palettes, and the save of the choice.
list(APPEND business_pages_sources
    website/website_design_screen.cpp website/website_design_screen.h)
list(APPEND business_pages_qml WebsiteDesignScreen.qml DesignPreviewPage.qml)
list(APPEND business_pages_tests
    website/tests/website_design_screen_test.cpp
    website/tests/website_design_view_test.cpp)
list(APPEND business_pages_deps harlune_site_pages harlune_ui_site_preview)
