# The call-credit status, the line-fix button and the balance banner. Their view models sit beside the
# call-credit records one folder up and are built into this module, which registers them for the views.
set(credit_dir ${CMAKE_CURRENT_SOURCE_DIR}/..)
list(APPEND area_sources
    ${credit_dir}/call_credit_view.cpp ${credit_dir}/call_credit_view.h
    ${credit_dir}/call_credit_status.cpp ${credit_dir}/call_credit_status.h
    ${credit_dir}/call_line_fix.cpp ${credit_dir}/call_line_fix.h
    ${credit_dir}/balance_banner.cpp ${credit_dir}/balance_banner.h)
list(APPEND area_qml
    CallCreditStatus.qml
    CallLineFixButton.qml
    BalanceBanner.qml)
list(APPEND area_tests
    tests/credit_view_fixture.h
    tests/credit_views_test.cpp)
# The type registration includes the view models' headers by their bare names.
cmake_language(DEFER CALL target_include_directories brenvik_cloud_ui PRIVATE ${credit_dir})
