# Paid visibility searches ("Pro"): credits, searches moved on by the stand-in's clock, the listing choice,
# cancelling, the pack's checkout and the e-mail notice.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/visibility_pro.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/visibility_pro_routes_test.cpp)
