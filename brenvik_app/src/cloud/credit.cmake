# A business's call credit (whether its phone line answers and the minutes left), its texts and the fixes
# for a stopped line; the views that show them are in ui/.
list(APPEND cloud_sources
    call_credit.cpp call_credit.h
    credit_texts.cpp credit_texts.h)
list(APPEND cloud_tests
    tests/call_credit_test.cpp)
