# The hand-over at the door and its code keypad over their states, and the opener that pushes the page.
# Paths are from the folder above ui/.
list(APPEND handover_sources
    handover_flow_opener.cpp handover_flow_opener.h)
list(APPEND handover_qml
    HandoverFlow.qml
    CodeKeypad.qml)
list(APPEND handover_tests
    ui/tests/flow_views_test.cpp)
