# The root view's speed offscreen, over a ready session of an owner with 200 workspaces on the cloud stand-in
# hosting a real engine: the first frame of the owners' frame, and the frame after each stage change with
# the subtrees it made afresh. Not run by the tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS QuickControls2 Test)
brenvik_benchmark(brenvik_owner_frame_bench
    SOURCES bench/owner_frame_bench.cpp
    DEPS brenvik_cloud_ui brenvik_remote_testing platform_testing Qt6::QuickControls2 Qt6::Test)
# The stand-in is started by the fixture; build it with the bench.
if(TARGET brenvik_owner_frame_bench)
    add_dependencies(brenvik_owner_frame_bench brenvik-cloud-standin)
endif()

# The requests page's once-a-second tick with 500 waiting orders. Not run by the tests.
brenvik_benchmark(brenvik_market_requests_bench
    SOURCES bench/market_requests_bench.cpp
    DEPS brenvik_cloud_ui Qt6::QuickControls2 Qt6::Test)
