# Customers' card payments for website orders: what the payment routes list and refund and the takings
# routes add up.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/card_payments.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/card_payments.h)
