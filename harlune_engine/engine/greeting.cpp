/*
 * Builds the opening sentences of a call from fixed text, the agent's name, the caller's name and
 * the language, and keeps no state between calls. messageGreeting ends by handing its text to
 * withNotice, so the recording notice comes last. greetByName inserts the name as given; what
 * counts as a name is decided in firstNameOf alone. The patterns are function statics, compiled on
 * first use.
 */
#include "harlune_engine/engine/greeting.h"

#include "harlune_engine/caller/ecma_pattern.h"

#include <QRegularExpression>

namespace harlune {

namespace {

const QString kUnnamedAgent = QStringLiteral("Duz");

QRegularExpression ecma(const char16_t* source, bool ignoreCase = false) {
    return compileEcma(QString::fromUtf16(source), EcmaFlags{.ignoreCase = ignoreCase});
}

} // namespace

const CannedLines& Greeting::recordingNotice() {
    static const CannedLines lines{
        {"en", u"This call may be recorded."},
        {"es", u"Esta llamada puede ser grabada."},
        {"fr", u"Cet appel peut être enregistré."},
        {"de", u"Dieses Gespräch kann aufgezeichnet werden."},
        {"it", u"Questa chiamata potrebbe essere registrata."},
        {"fa", u"این تماس ممکن است ضبط شود."},
        {"ar", u"قد يتم تسجيل هذه المكالمة."},
        {"tr", u"Bu görüşme kaydedilebilir."},
        {"pl", u"Ta rozmowa może być nagrywana."},
    };
    return lines;
}

QString Greeting::withNotice(const QString& greeting, bool recording, const QString& lang) {
    if (!recording)
        return greeting;
    return greeting + u' ' + recordingNotice().line(lang);
}

QString Greeting::messageGreeting(const std::optional<DbRow>& agent, bool recording, const QString& lang) {
    QString name = agent ? agent->text(QStringLiteral("name")) : QString();
    if (name.isEmpty())
        name = kUnnamedAgent;
    const QString greeting = QStringLiteral("Hi, this is ") + name +
                             QStringLiteral(". Sorry, nobody can come to the phone right now. I can take a "
                                            "message. What’s your name, and what’s it about?");
    return withNotice(greeting, recording, lang);
}

std::optional<QString> Greeting::firstNameOf(const std::optional<QString>& text) {
    const QString trimmed = text.value_or(QString()).trimmed();
    static const QRegularExpression spaces = ecma(uR"(\s+)");
    // One letter plus 1 to 19 further characters make the 2 to 20. The anchors cover the whole
    // word, so "Sam," and "Sam2" give no name, while "O’Neil" passes with either kind of
    // apostrophe.
    static const QRegularExpression nameWord = ecma(uR"(^[A-Za-zÀ-ÿ][A-Za-zÀ-ÿ'’-]{1,19}$)");
    static const QRegularExpression placeholder =
        ecma(uR"(^(unknown|caller|customer|guest|test|anonymous|n/?a|none)$)", true);
    // split gives at least one element, so first() is valid even for an empty text; the empty word
    // then fails nameWord.
    const QString word = trimmed.split(spaces).first();
    if (!nameWord.match(word).hasMatch() || placeholder.match(word).hasMatch())
        return std::nullopt;
    return word.left(1).toUpper() + word.mid(1);
}

std::optional<QString> Greeting::callerAccountName() {
    return firstNameOf(std::nullopt);
}

QString Greeting::greetByName(const QString& greeting, const QString& name) {
    static const QRegularExpression greetingWord =
        ecma(uR"(^(hi|hello|hey|good (morning|afternoon|evening))\b[!,.]?)", true);
    static const QRegularExpression lead = ecma(uR"(^\s*,?\s*)");
    static const QRegularExpression endsSentence = ecma(uR"([!.]$)");
    static const QRegularExpression capital = ecma(uR"(^ ([A-Z])(?=[a-z]))");
    const QRegularExpressionMatch opening = greetingWord.match(greeting);
    if (!opening.hasMatch())
        return QStringLiteral("Hi ") + name + QStringLiteral("! ") + greeting;
    QString rest = greeting.mid(opening.capturedEnd());
    // Leaves exactly one space in front of the rest, which the capital pattern and the index 1
    // below rely on.
    rest.replace(lead, QStringLiteral(" "));
    if (endsSentence.match(opening.captured(0)).hasMatch() && capital.match(rest).hasMatch())
        rest[1] = rest[1].toLower();
    return opening.captured(1) + u' ' + name + u',' + rest;
}

} // namespace harlune
