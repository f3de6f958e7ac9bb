# The stamp card editor: a new or existing card's restaurant, scope and earning dishes, threshold, free item,
# limit, dates and switch, saved through the rewards API; its words in English and Persian, and its view.
list(APPEND rewards_sources
    rewards_editor_words.cpp rewards_editor_words.h
    stamp_rule_editor.cpp stamp_rule_editor.h)
list(APPEND rewards_qml
    StampRuleEditor.qml
    EditorDatePicker.qml)
list(APPEND rewards_tests
    tests/stamp_rule_editor_test.cpp
    tests/stamp_rule_editor_standin_test.cpp
    tests/stamp_rule_editor_view_test.cpp)
