# The driver's proofs at the door and the evidence photos sent after, with the control routes that read the
# proofs kept, lay an order's code and make the next uploads fail.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/handover.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/handover_routes_test.cpp)
