# Customers' card payments for website orders: what the payment routes list and refund and the takings
# routes add up; and the plain HTML page of the stand-in's payment and provider pages.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/card_payments.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/card_payments.h
                                          ${CMAKE_CURRENT_LIST_DIR}/html_page.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/html_page.h)
