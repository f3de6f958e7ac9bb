# The sign-up form of the sign-in screen: its handler, its texts and its view.
list(APPEND sign_in_sources sign_up_submit.cpp sign_up_words.cpp sign_up_words.h)
list(APPEND sign_in_qml SignUpForm.qml)
list(APPEND sign_in_tests tests/sign_up_form_test.cpp)
list(APPEND sign_in_deps brenvik_cloud_connectors)
