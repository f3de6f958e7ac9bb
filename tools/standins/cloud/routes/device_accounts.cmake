# A business's device accounts ("/api/t/{tenant}/device-accounts") and the page a device signs in on with its setup link or code ("/device").
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/device_accounts.cpp)
