# The support desk: a person's support tickets, their messages (text, WAV voice clips, photos) and media,
# with the control routes that answer as the support team and set a ticket's status.
target_sources(cloud_standin_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support.cpp)
