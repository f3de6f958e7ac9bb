# The business settings that belong to set-up: each part adds its files through its own fragment here.
foreach(part features fees)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake OPTIONAL)
endforeach()
