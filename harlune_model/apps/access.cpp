/*
 * Turns free wording about customer access into two flags and writes the flags back out as a word
 * list or a sentence. Reading flattens the value to lower-case text, collects its words in a set,
 * then lets refusal words override permission words. Text with no recognised word grants nothing.
 */
#include "harlune_model/apps/access.h"

#include "harlune_model/apps/spec_text.h"

#include <QRegularExpression>
#include <QString>

#include <set>

namespace harlune {

Access Access::fromJson(const Json& value) {
    std::string text;
    if (value.is_array()) {
        for (const Json& element : value) {
            if (!text.empty())
                text += ' ';
            text += renderedText(element);
        }
    } else {
        text = value.is_null() ? std::string("null") : renderedText(value);
    }
    text = lowerAscii(text);
    std::set<std::string> words;
    std::string word;
    // The added space ends the last word, so no flush is needed after the loop.
    for (const char c : text + ' ') {
        if (c >= 'a' && c <= 'z') {
            word.push_back(c);
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    const auto has = [&](std::initializer_list<const char*> any) {
        for (const char* w : any)
            if (words.count(w))
                return true;
        return false;
    };
    // Matched on the text, not the word set, because the split above breaks "can't" into "can" and
    // "t".
    static const QRegularExpression negation(
        QString::fromUtf8("\\b(can[\u2019']?t|cannot|not|no|none|never)\\b"));
    const bool negated = negation.match(QString::fromStdString(text)).hasMatch();
    if (!negated && !has({"manager", "private"}))
        return Access{has({"see", "read", "view", "list", "public"}),
                      has({"add", "create", "submit", "order", "book"})};
    // One negation clears both flags, even in "see, not add". Without one, "private, add" still
    // grants add, though only by that word and not by "order" or "book".
    return Access{false, !negated && has({"add"})};
}

Json Access::toJson() const {
    Json list = Json::array();
    if (see)
        list.push_back("see");
    if (add)
        list.push_back("add");
    return list;
}

const char* Access::words() const {
    if (see && add)
        return "Customers can see and add";
    if (see)
        return "Customers can see";
    if (add)
        return "Customers can add (not see)";
    return "Manager only";
}

} // namespace harlune
