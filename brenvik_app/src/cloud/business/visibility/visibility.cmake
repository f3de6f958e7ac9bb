# How the business is found online: the visibility report and its wording, the recommendations with their fix
# dialog, the paid Pro searches and the review link. Each part adds its files through its own fragment.
foreach(part page recommendations pro review_link bench)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake OPTIONAL)
endforeach()
