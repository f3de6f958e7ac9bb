# The code step of the sign-in screen and its provider and phone buttons: the handlers, the six-digit
# filter, their texts and their views.
list(APPEND sign_in_sources
    six_digits.cpp six_digits.h
    code_step_texts.cpp code_step_texts.h
    code_step_words.h
    code_step.cpp
    provider_sign_in.cpp)
list(APPEND sign_in_qml CodeStep.qml ProviderButtons.qml)
list(APPEND sign_in_tests
    tests/code_step_fixture.h
    tests/code_step_test.cpp
    tests/provider_sign_in_test.cpp)
list(APPEND sign_in_deps brenvik_app_place)
