# One website of the business as the service lists it, and the list request; the workspace card and the
# website settings read the same record.
list(APPEND cloud_sources site.cpp site.h)
list(APPEND cloud_tests tests/site_test.cpp)
