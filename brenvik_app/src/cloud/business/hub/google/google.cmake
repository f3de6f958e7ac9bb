# The Google Maps guide ("Show on Google Maps") with its profile requests and words, and the Google manager
# guide it opens.
list(APPEND hub_sources
    google/google_profile.cpp google/google_profile.h
    google/google_words.cpp google/google_words.h
    google/google_maps_guide.cpp google/google_maps_guide.h
    google/google_manager_guide.cpp google/google_manager_guide.h)
# In the module's own folder, where the QML tools want its files.
list(APPEND hub_qml GoogleMapsGuide.qml GoogleManagerGuide.qml KeyTile.qml HostPart.qml)
list(APPEND hub_tests
    google/tests/google_fixture.h
    google/tests/google_profile_test.cpp
    google/tests/google_maps_guide_test.cpp
    google/tests/google_views_test.cpp)
# The generated type registration includes the states' headers by their bare names.
include_directories(${CMAKE_CURRENT_LIST_DIR})
