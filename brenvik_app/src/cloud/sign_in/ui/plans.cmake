# The plans screen with twelve plans to its first frame offscreen joins the sign-in screen's benchmark,
# through the same fixture and view harness.
if(TARGET brenvik_sign_in_bench)
    target_sources(brenvik_sign_in_bench PRIVATE
        ${sign_in_dir}/bench/plans_screen_bench.cpp ${sign_in_dir}/tests/plans_fixture.h
        ${sign_in_dir}/tests/onboarding_fixture.h)
endif()
