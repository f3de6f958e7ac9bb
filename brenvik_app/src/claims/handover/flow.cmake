# The driver's hand-over at the door: the flow's state with its code keypad and its words. The opener that
# pushes the flow's page lives with the page, in ui/flow_views.cmake.
list(APPEND claims_support_sources
    handover/handover_flow_words.cpp handover/handover_flow_words.h
    handover/code_keypad.cpp handover/code_keypad.h
    handover/handover_flow.cpp handover/handover_flow.h)
list(APPEND claims_support_tests
    handover/tests/code_keypad_test.cpp
    handover/tests/handover_flow_test.cpp)
