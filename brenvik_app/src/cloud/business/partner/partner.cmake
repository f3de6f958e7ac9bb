# The partner onboarding: its requests and records, its steps, and the screens later fragments add.
foreach(part api pickers steps_screens)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake OPTIONAL)
endforeach()
