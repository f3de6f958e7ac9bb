# A business's smaller routes and the account's transfer offers, e-mail change and authenticator set-up.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/business.cpp)
