# The business's website settings: its texts and page layout, its level, its address, its design and palette,
# its own domains and its social links. Each screen adds its files through its own fragment.
# The cloud screens of one site share their tenant, site and first load.
list(APPEND business_pages_sources website/site_screen_state.cpp website/site_screen_state.h)
foreach(part texts level address design domains social)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake OPTIONAL)
endforeach()
