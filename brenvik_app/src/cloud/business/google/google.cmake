# The business's Google profile pages: opening hours kept in step with Google, and Google's figures.
foreach(part hours performance)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake OPTIONAL)
endforeach()
