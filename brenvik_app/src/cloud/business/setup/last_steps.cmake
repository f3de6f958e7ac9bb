# The set-up's payouts, website and done steps: card payments with the provider, the free website, and
# whether customers can find the business yet.
list(APPEND business_pages_sources setup/setup_last_steps.cpp setup/setup_last_steps.h)
list(APPEND business_pages_qml SetupPayoutsBody.qml SetupWebsiteBody.qml SetupDoneBody.qml)
list(APPEND business_pages_tests setup/tests/setup_last_steps_test.cpp)
