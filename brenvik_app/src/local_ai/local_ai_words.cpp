/*
 * Translates a finished English sentence by recognising its text, since callers pass plain strings
 * and no message key. Sentences with numbers are tried as patterns first, then fixed ones are
 * compared with the English word list. The wording here and where a sentence is made must
 * therefore agree exactly, or it stays English.
 */
#include "brenvik_app/src/local_ai/local_ai_words.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"

#include <QRegularExpression>

namespace brenvik {

namespace {

// The words whose English text is a sentence the on-device layer gives.
const char* const knownWords[] = {
    "localAiCheckSpaceFailed", "localAiNoConnection",  "localAiUnavailable",  "localAiInterrupted",
    "localAiNoSpace",          "localAiInvalidFile",   "localAiLoadFailed",   "localAiBrowser",
    "localAiProcessor",        "localAiAndroid",       "localAiPhoneCantRun", "localAiReloadedClosed",
    "localAiReloadedMemory",   "localAiNotLoaded",     "localAiChooseModel",  "localAiCantReadReceipts",
    "localAiCantReadPictures", "localAiChooseAiModel",
};

// The device-wide sentence reads as the phone one, in English too.
const QString deviceCantRun = QStringLiteral("This device can't run the AI models.");

// Expects a match with two captures: the needed amount becomes x and the available one y.
QString withNumbers(const AppLocalizations& words, const char* name, const QRegularExpressionMatch& match) {
    return words.text(QString::fromLatin1(name),
                      {{QStringLiteral("x"), match.captured(1)}, {QStringLiteral("y"), match.captured(2)}});
}

} // namespace

QString LocalAiWords::say(const AppLocalizations& words, const QString& message) {
    static const QRegularExpression space(
        QStringLiteral("^Not enough space: this model needs ([0-9.]+) GB, your phone has ([0-9.]+) GB "
                       "free\\. Free up space to "
                       "download it\\.$"));
    // "Needs 8 GB of memory; this device has about 6 GB." gives x = 8 and y = 6. Whole numbers
    // only, unlike the space pattern, which accepts 2.6.
    static const QRegularExpression memory(
        QStringLiteral("^Needs (\\d+) GB of memory; this device has about (\\d+) GB\\.$"));
    if (const auto match = space.match(message); match.hasMatch())
        return withNumbers(words, "onDeviceNotEnoughSpace", match);
    if (const auto match = memory.match(message); match.hasMatch())
        return withNumbers(words, "onDeviceNeedsMemory", match);
    if (message == deviceCantRun)
        return words.word(QStringLiteral("localAiPhoneCantRun"));
    const auto english = AppLocalizationsEnFallback::value();
    // An exact comparison, so a changed space or full stop is enough to miss; the first equal
    // entry wins.
    for (const char* name : knownWords) {
        const QString key = QString::fromLatin1(name);
        if (english->word(key) == message)
            return words.word(key);
    }
    return message;
}

} // namespace brenvik
