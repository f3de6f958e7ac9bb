# The printed QR cards: the card renderer and its PNG and PDF export, and the designer screen with its styles,
# customise and preview panels. Each part adds its files through its own fragment.
foreach(part picture designer bench)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake OPTIONAL)
endforeach()
