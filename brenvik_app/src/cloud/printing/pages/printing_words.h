#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace brenvik {

class AppLocalizations;

// The texts of the printing pages in one wording: English, Persian, or Persian with Persian digits. Each
// text is named by its English form; the English and Persian forms stand side by side in the table of
// printing_words.cpp. Inserted values stand as marks such as <n> or <name> in both forms.
class PrintingWords {
public:
    // English.
    PrintingWords();
    // English when `wording` is null.
    explicit PrintingWords(std::shared_ptr<const AppLocalizations> wording);
    // The wording the application shows for a locale ("fa" with Persian digits).
    static PrintingWords forLocale(const QString& locale);

    const AppLocalizations& wording() const { return *_wording; }
    const std::shared_ptr<const AppLocalizations>& wordingHandle() const { return _wording; }
    bool persian() const;
    bool persianDigits() const { return _digits; }

    // One value put in place of its mark. A Latin value (a printer's name, a network address) keeps its
    // digits under the Persian-digit wording; the others are converted with the text.
    struct Value {
        QString mark;
        QString text;
        bool latin = false;
    };

    // The text whose English form is `english`, in this wording; a text missing from the table comes back
    // as given (and is logged).
    QString say(const QString& english) const;
    QString say(const QString& english, std::initializer_list<Value> values) const;

    // Parts of one line: " · " between them in English, " ، " in Persian.
    QString joined(const QStringList& parts) const;
    // A printing problem or job error (reported in English) in this wording.
    QString problem(const QString& text) const;

    // Whether the table holds that English text (for checks of the table itself).
    static bool known(const QString& english);

private:
    std::shared_ptr<const AppLocalizations> _wording;
    bool _digits = false;
};

} // namespace brenvik
