# The older deliveries page: finished deliveries paged in from the engine's history, with its words, rows
# and tests.
list(APPEND deliveries_sources
    older_deliveries_words.cpp older_deliveries_words.h
    older_deliveries_model.cpp older_deliveries_model.h
    older_deliveries_state.cpp older_deliveries_state.h)
list(APPEND deliveries_qml
    OlderDeliveriesPage.qml)
list(APPEND deliveries_tests
    tests/older_deliveries_test.cpp)
