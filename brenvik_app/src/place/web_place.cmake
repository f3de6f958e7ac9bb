# The device place serves as the pages' place (scroll offsets, open hub pages).
brenvik_check_deps(brenvik_app_place brenvik_web_place)
target_sources(brenvik_app_place PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/device_web_place.cpp ${CMAKE_CURRENT_SOURCE_DIR}/device_web_place.h)
target_link_libraries(brenvik_app_place PUBLIC brenvik_web_place)
target_sources(brenvik_app_place_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/device_web_place_test.cpp)
