# The AI photo improver with its jobs bar and sheets, the AI picture gallery with its save seam, and the
# business screens' photo picking (HEIC read through libheif).
list(APPEND business_pages_sources
    photos/photo_texts.cpp photos/photo_texts.h
    photos/photo_improver.cpp photos/photo_improver.h
    photos/photo_jobs_bar.cpp photos/photo_jobs_bar.h
    photos/business_photo_pick.cpp photos/business_photo_pick.h
    photos/picture_share.cpp photos/picture_share.h
    photos/picture_gallery.cpp photos/picture_gallery.h)
list(APPEND business_pages_qml PhotoImproveSheet.qml PhotoCompareSheet.qml PhotoJobsBar.qml PictureGallery.qml)
list(APPEND business_pages_tests
    photos/tests/photos_fixture.h
    photos/tests/photo_improver_test.cpp
    photos/tests/picture_gallery_test.cpp
    photos/tests/business_photo_pick_test.cpp)
list(APPEND business_pages_deps brenvik_skeleton PkgConfig::Libheif)
find_package(PkgConfig REQUIRED)
pkg_check_modules(Libheif REQUIRED IMPORTED_TARGET GLOBAL libheif)
