#pragma once

#include <QString>

#include <initializer_list>
#include <memory>

namespace brenvik {

class AppLocalizations;

// The texts of the AI assistant connector help in one wording: English, Persian, or Persian with Persian
// digits. Each text is named by its English form; the Persian twin stands beside it in the table of
// connector_words.cpp. Inserted values stand as marks such as <name> in both forms.
class ConnectorWords {
public:
    // English.
    ConnectorWords();
    // English when `wording` is null; Persian digits when it is the Persian-digit wording.
    explicit ConnectorWords(std::shared_ptr<const AppLocalizations> wording);
    // "en", "fa" (Persian with Latin digits) or "faDigits"; anything else is English.
    static ConnectorWords forLocale(const QString& locale);

    bool persian() const { return _persian; }
    bool persianDigits() const { return _digits; }
    // "fa" or "en".
    QString languageCode() const;

    // How a value stands in its text: as text (converted with it), or as a left-to-right value (an address,
    // a name in Latin letters) that keeps its digits and sits in directional isolates in the Persian texts
    // or in every text.
    enum class Keep { asText, isolatedInPersian, isolated };

    // A value put in place of its mark.
    struct Value {
        QString mark;
        QString text;
        Keep keep = Keep::asText;
    };

    // The text whose English form is `english`, in this wording; one missing from the table comes back in
    // English (and is logged).
    QString say(const QString& english) const;
    QString say(const QString& english, std::initializer_list<Value> values) const;

    // The separator between the maker and the note of an assistant: "،" in Persian, "·" otherwise.
    QString listSeparator() const;
    // A step's number: Persian digits in both Persian wordings.
    QString number(int value) const;
    // A line that begins with a left-to-right name still reads right to left in Persian.
    QString line(const QString& text) const;
    // `value` kept in directional isolates in the Persian wordings, as written otherwise.
    QString isolatedInPersian(const QString& value) const;

    // Whether the table holds that English text (for checks of the table itself).
    static bool known(const QString& english);

private:
    bool _persian = false;
    bool _digits = false;
};

// U+2066 … U+2069 around a value, so that a left-to-right address keeps its order in any text.
QString isolated(const QString& value);

} // namespace brenvik
