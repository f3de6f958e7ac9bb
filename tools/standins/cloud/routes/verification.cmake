# Step-up codes, the address confirmation link, phone sign-in, the person's phone and password recovery,
# with the outbox the control prefix reads, and their tests.
target_sources(cloud_standin_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/verification.cpp ${CMAKE_CURRENT_LIST_DIR}/verification.h
    ${CMAKE_CURRENT_LIST_DIR}/../outbox.cpp ${CMAKE_CURRENT_LIST_DIR}/../outbox.h
    ${CMAKE_CURRENT_LIST_DIR}/../sent_codes.cpp ${CMAKE_CURRENT_LIST_DIR}/../sent_codes.h)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/verification_routes_test.cpp)
