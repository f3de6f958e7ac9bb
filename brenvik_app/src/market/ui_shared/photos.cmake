# Photos for claims: picking one through a replaceable file picker (scaled and checked), and the full-screen
# viewer that swipes and zooms between them.
list(APPEND market_shared_sources
    photo_pick.cpp photo_pick.h
    photo_viewer.cpp photo_viewer.h)
list(APPEND market_shared_qml
    PhotoViewer.qml
    PhotoPickDialog.qml)
list(APPEND market_shared_tests
    tests/photo_pick_test.cpp
    tests/photo_viewer_test.cpp)
# One picture from the photo library for food and hand-over photos: a replaceable file chooser, big
# pictures scaled down off the event loop.
list(APPEND market_shared_sources food_photo_pick.cpp food_photo_pick.h)
list(APPEND market_shared_deps Qt6::Concurrent)
list(APPEND market_shared_tests tests/food_photo_pick_test.cpp)
