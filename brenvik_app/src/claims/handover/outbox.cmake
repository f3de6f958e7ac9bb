# The evidence outbox of the driver's hand-over photos: an SQLite index with the photos as files in the
# data folder, one per server and account, uploaded one at a time.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
list(APPEND claims_support_sources
    handover/evidence_index.cpp handover/evidence_index.h
    handover/evidence_outbox.cpp handover/evidence_outbox.h
    handover/evidence_outbox_wiring.cpp)
list(APPEND claims_support_deps PkgConfig::SQLITE3)
list(APPEND claims_support_tests handover/tests/evidence_outbox_test.cpp handover/tests/evidence_outbox_wiring_test.cpp)
