# The hand-over check of a delivery the business finishes without a driver, the seams of the hand-over pages
# it opens (the flow, the kinds of hand-over, the evidence outbox, the duty position), and the cards'
# hand-over evidence button with its view.
list(APPEND deliveries_sources
    handover/handover_seams.cpp handover/handover_seams.h
    handover/handover_words.cpp handover/handover_words.h
    handover/collect_handover.cpp handover/collect_handover.h
    handover/finish_without_driver.cpp handover/finish_without_driver.h
    handover/handover_evidence_view.cpp handover/handover_evidence_view.h
    handover/handover_evidence_button.cpp handover/handover_evidence_button.h)
list(APPEND deliveries_qml
    HandoverEvidenceButton.qml
    HandoverEvidenceView.qml)
list(APPEND deliveries_tests
    tests/handover_fixture.h
    tests/handover_get_bytes_test.cpp
    tests/handover_photo_address_test.cpp
    tests/handover_check_test.cpp
    tests/handover_outbox_test.cpp
    tests/handover_evidence_view_test.cpp)

# The generated type registration includes the states' headers by their bare names.
function(handover_include_folder)
    target_include_directories(brenvik_deliveries PRIVATE ${deliveries_dir}/handover)
endfunction()
list(APPEND deliveries_after handover_include_folder)
