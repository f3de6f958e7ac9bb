/*
 * Looks up each printer problem's sentence in one English word set that is fetched on first use
 * and shared by the functions here.
 */
#include "brenvik_app/src/cloud/printing/driver_sentences.h"

#include "brenvik_app/l10n/app_words.h"

namespace brenvik::driver_sentences {

namespace {

const AppLocalizations& driverEnglish() {
    // The static pointer keeps the words alive between calls, which is what makes the returned
    // reference valid.
    static const std::shared_ptr<const AppLocalizations> english = AppLocalizationsEnFallback::value();
    return *english;
}

} // namespace

QString addressWrong() {
    return driverEnglish().printerAddressWrong();
}

QString noAnswer(const QString& host) {
    return driverEnglish().printerNoAnswer(host);
}

QString stoppedAnswering() {
    return driverEnglish().printerStoppedAnswering();
}

QString kindUnreachable() {
    return driverEnglish().printerKindUnreachable();
}

QString outOfPaper() {
    return driverEnglish().printerOutOfPaper();
}

QString unconfirmed() {
    return driverEnglish().printerUnconfirmed();
}

} // namespace brenvik::driver_sentences
