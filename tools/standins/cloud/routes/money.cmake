# A business's money: usage, report, purchases, wallet and limits, checkouts and their payment pages over
# TLS, the signed-in purchase link and the control routes "/_standin/money" and "/_standin/checkouts", with
# their tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/money.cpp ${CMAKE_CURRENT_LIST_DIR}/money_pages.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/money_state.cpp ${CMAKE_CURRENT_LIST_DIR}/money_state.h)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/money_routes_test.cpp)
