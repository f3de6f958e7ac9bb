# The business's website settings: its texts and page layout, its level, its address, its design and palette,
# its own domains and its social links. Each screen adds its files through its own fragment.
foreach(part texts level address design domains social)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake OPTIONAL)
endforeach()
