# The till's scan and stamp: the business rewards page, the scanner set-up with its test QR, and the reward
# QR camera over the platform's camera frames (decoded with ZXing-cpp). With their tests and views.
find_package(ZXing REQUIRED)
list(APPEND rewards_sources
    business_rewards_page.cpp business_rewards_page.h
    scanner_setup.cpp scanner_setup.h
    reward_qr_camera.cpp reward_qr_camera.h
    rewards_till_words.cpp rewards_till_words.h)
list(APPEND rewards_deps platform_media ZXing::ZXing Qt6::Concurrent)
list(APPEND rewards_tests
    tests/business_rewards_page_test.cpp
    tests/scanner_setup_test.cpp
    tests/reward_qr_camera_test.cpp
    tests/business_rewards_view_test.cpp)
list(APPEND rewards_qml
    BusinessRewardsPage.qml ScannerSetupSheet.qml RewardQrCamera.qml TillCardList.qml TillSaleForm.qml
    TillReceiptCard.qml)
