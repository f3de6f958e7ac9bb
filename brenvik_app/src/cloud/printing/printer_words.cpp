/*
 * Translates printing problems by recognising their English sentences inside reported text.
 * Sentences without a variable part are compared with the end of the text, and the first hit
 * settles the result. Otherwise two patterns pull out the host or the reason and put it into the
 * translated sentence, one pass after the other.
 */
#include "brenvik_app/src/cloud/printing/printer_words.h"

#include "brenvik_app/l10n/app_words.h"

#include <QRegularExpression>

#include <functional>

namespace brenvik {

namespace {

using FixedPrinterSentence = QString (AppLocalizations::*)() const;

// In the order they are tried.
constexpr FixedPrinterSentence fixedPrinterSentences[] = {
    &AppLocalizations::printerAddressWrong,       &AppLocalizations::printerStoppedAnswering,
    &AppLocalizations::bluetoothOffToFind,        &AppLocalizations::bluetoothOffToPrint,
    &AppLocalizations::bluetoothPrinterNoAnswer,  &AppLocalizations::bluetoothNotPrinter,
    &AppLocalizations::bluetoothPrinterStopped,   &AppLocalizations::bluetoothUnavailable,
    &AppLocalizations::bluetoothPrinterNotPaired, &AppLocalizations::printerKindUnreachable,
    &AppLocalizations::printerOutOfPaper,         &AppLocalizations::printerUnconfirmed,
};

// "." of the sentences' patterns stops at line ends, as in ECMAScript; "$" is the end of the text only.
const QRegularExpression& noAnswerSentence() {
    // This copies the English wording by hand, curly apostrophe included, so a change to that
    // wording has to be repeated here or the sentence stays English.
    static const QRegularExpression pattern(QStringLiteral(
        "The printer at ([^\\n\\r\\x{2028}\\x{2029}]+) didn’t answer\\. Is it on, and on the same "
        "Wi-Fi as this device\\?"));
    return pattern;
}

const QRegularExpression& couldNotPrintSentence() {
    // The \z ties the sentence to the end of the text, so the reason may itself contain brackets.
    static const QRegularExpression pattern(
        QStringLiteral("It couldn’t print \\(([^\\n\\r\\x{2028}\\x{2029}]*)\\)\\.\\z"));
    return pattern;
}

// Every match replaced by the worded sentence of its captured value.
QString replacePrinterSentences(const QString& text, const QRegularExpression& pattern,
                                const std::function<QString(const QString&)>& worded) {
    QString out;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) {
        out += QStringView(text).mid(done, match.capturedStart() - done);
        out += worded(match.captured(1));
        done = match.capturedEnd();
    }
    // Both patterns need some text to match, so an end position of 0 can only mean that nothing
    // matched.
    if (done == 0)
        return text;
    out += QStringView(text).mid(done);
    return out;
}

} // namespace

QString PrinterWords::printerProblem(const AppLocalizations& wording, const QString& text) {
    if (wording.localeName() == u"en")
        return text;
    const auto english = AppLocalizationsEnFallback::value();
    for (const FixedPrinterSentence sentence : fixedPrinterSentences) {
        const QString englishForm = ((*english).*sentence)();
        // Only the tail is exchanged: with "Bar: " before a 30-character sentence, left(35 - 30)
        // keeps those 5 characters.
        if (text.endsWith(englishForm))
            return text.left(text.size() - englishForm.size()) + (wording.*sentence)();
    }
    QString out = replacePrinterSentences(
        text, noAnswerSentence(), [&wording](const QString& host) { return wording.printerNoAnswer(host); });
    // This pass reads the output of the first, so a no-answer sentence given as the reason in
    // brackets is already translated when it is captured.
    return replacePrinterSentences(out, couldNotPrintSentence(), [&wording](const QString& reason) {
        return wording.couldNotPrint(reason);
    });
}

} // namespace brenvik
