# The door problem sheet and the card for a hand-over without the customer's code. Paths are from the
# folder above ui/.
list(APPEND handover_qml
    DoorProblemSheet.qml
    WithoutCodeHandover.qml)
list(APPEND handover_tests
    ui/tests/sheet_views_test.cpp)
