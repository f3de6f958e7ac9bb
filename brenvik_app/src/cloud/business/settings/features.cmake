# The business's feature switches on the general settings tab.
list(APPEND business_sources settings/features_panel.cpp settings/features_panel.h)
list(APPEND business_qml FeaturesPanel.qml)
list(APPEND business_header_dirs ${CMAKE_CURRENT_LIST_DIR})
list(APPEND business_tests settings/tests/business_features_test.cpp)
