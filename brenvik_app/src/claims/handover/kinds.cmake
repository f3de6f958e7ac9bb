# The two kinds of hand-over at the door: the proofs a code hand-over posts, the doorstep reports to the
# business's engine sent best effort, and the retries of those that did not arrive.
list(APPEND claims_support_sources
    handover/door_handover.cpp handover/door_handover.h
    handover/doorstep_retries.cpp handover/doorstep_retries.h)
list(APPEND claims_support_tests
    handover/tests/door_handover_test.cpp
    handover/tests/doorstep_retries_test.cpp
    handover/tests/door_test_support.h
    ${CMAKE_CURRENT_SOURCE_DIR}/../cloud/deliveries/tests/scripted_deliveries_api.h)
