# The set-up's tables step: the engine's table set-up over the remote link and the step's state.
list(APPEND business_pages_sources setup/setup_tables.cpp setup/setup_tables.h)
list(APPEND business_pages_qml SetupTablesBody.qml)
list(APPEND business_pages_tests setup/tests/setup_tables_test.cpp)
