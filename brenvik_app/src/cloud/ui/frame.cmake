# The owners' frame: the main pages a person may move between, the marked one and the frame's switches,
# beside the engine shell.
list(APPEND area_sources owner_frame.cpp owner_frame.h)
list(APPEND area_qml OwnerFrame.qml)
list(APPEND area_tests
    tests/owner_frame_fixture.h
    tests/owner_frame_test.cpp
    tests/owner_frame_view_test.cpp)
list(APPEND area_deps harlune_ui_shell harlune_ui_extras brenvik_l10n brenvik_frame)
list(APPEND area_test_deps harlune_ui_state_testing)
