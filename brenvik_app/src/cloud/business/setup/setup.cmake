# The business set-up: the flow with its steps, and the gate and tour around it. Each part adds its files
# through its own fragment.
include(${CMAKE_CURRENT_LIST_DIR}/flow.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/gate.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/tables.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/last_steps.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/order_steps.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/detail_steps.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/bench.cmake OPTIONAL)
