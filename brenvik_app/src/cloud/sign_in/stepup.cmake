# The step-up dialog, the e-mail confirmation panel and the code field every six-digit code of the cloud side
# is typed into: their states, texts and views.
list(APPEND sign_in_sources
    six_digit_input.cpp six_digit_input.h
    failure_of.h
    stepup.cpp stepup.h
    stepup_texts.cpp stepup_texts.h
    email_code.cpp email_code.h)
list(APPEND sign_in_qml CodeField.qml StepUpDialog.qml EmailCodeField.qml ConfirmEmailPanel.qml)
list(APPEND sign_in_tests
    tests/six_digits_test.cpp
    tests/stepup_fixture.h
    tests/stepup_test.cpp
    tests/email_code_test.cpp)

# Pasting into a code field; not run by the tests. The library is made in ui/, after this file is read.
cmake_language(DEFER CALL brenvik_benchmark six_digits_bench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench/six_digits_bench.cpp
    DEPS brenvik_sign_in)
