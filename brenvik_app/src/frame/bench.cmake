# The frame's first frame offscreen with 30 items and 50 places, and the switcher toggles that must re-create
# no menu row. Not run by the tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS QuickControls2)
brenvik_benchmark(brenvik_app_frame_bench
    SOURCES bench/app_frame_bench.cpp
    DEPS brenvik_frame Qt6::QuickControls2)
