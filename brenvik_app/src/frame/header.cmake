# The account header, the place switcher, the answering row, the night switch, the frame's menu button and
# the avatars: the parts of the side menu that concern the person rather than the page.
list(APPEND area_sources
    header_texts.cpp header_texts.h
    role_text.cpp role_text.h
    account_face.cpp account_face.h
    account_view_state.cpp account_view_state.h
    account_header_state.cpp account_header_state.h
    place_switcher_state.cpp place_switcher_state.h
    frame_menu_button_state.cpp frame_menu_button_state.h)
list(APPEND area_qml
    SideDot.qml
    ProfileAvatar.qml
    AccountAvatar.qml
    AccountHeader.qml
    SignInPrompt.qml
    PlaceSwitcher.qml
    AnsweringRow.qml
    NightSwitch.qml
    FrameMenuButton.qml)
list(APPEND area_icons icons/frame_unfold.svg icons/frame_light_mode.svg)
list(APPEND area_tests
    tests/header_fixture.h
    tests/header_texts_test.cpp
    tests/header_view_test.cpp)
# The header's tests run a real accounts controller over the cloud stand-in.
list(APPEND area_test_deps brenvik_remote_model Qt6::Test)
set_property(SOURCE tests/header_texts_test.cpp tests/header_view_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             CLOUD_STANDIN_PATH="$<PATH:RELATIVE_PATH,$<TARGET_FILE:brenvik-cloud-standin>,${PROJECT_BINARY_DIR}>"
             CLOUD_STANDIN_FIXTURES="tools/standins/cloud/fixtures")
# The stand-in is built before the tests that start it (the test program is defined after this file).
cmake_language(DEFER CALL add_dependencies brenvik_frame_tests brenvik-cloud-standin)
