# The set-up gate in front of the owner frame and the business tour it starts.
list(APPEND business_pages_sources
    setup/tour_step.cpp setup/tour_step.h
    setup/tour_layout.cpp setup/tour_layout.h
    setup/tour_shade.cpp setup/tour_shade.h
    setup/business_tour.cpp setup/business_tour.h
    setup/setup_gate.cpp setup/setup_gate.h)
list(APPEND business_pages_qml BusinessTourBubble.qml BusinessTour.qml SetupGate.qml)
list(APPEND business_pages_tests
    setup/tests/business_tour_steps_test.cpp
    setup/tests/business_tour_view_test.cpp
    setup/tests/business_tour_keys_test.cpp
    setup/tests/setup_gate_fixture.h
    setup/tests/setup_gate_state_test.cpp
    setup/tests/setup_gate_view_test.cpp)
