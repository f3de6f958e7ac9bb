# In-person bills of orders paid in parts (cash or card elsewhere, each part under a request id).
# With its tests.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/in_person.cpp)
target_sources(cloud_standin_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/in_person_routes_test.cpp)
