#pragma once

#include <QString>

namespace brenvik {

class AppLocalizations;

// Printing problems are raised in English on one device and may be read on another set to Persian.
// The sentences themselves are members of AppLocalizations (printerAddressWrong(), printerNoAnswer(host),
// couldNotPrint(reason), printerOutOfPaper(), printerUnconfirmed(), ...); drivers and the print station
// take them from AppLocalizationsEnFallback so that what they raise is always English.
class PrinterWords {
public:
    // The reported text in the wording's language, keeping whatever stands before the sentence (such as
    // a printer's name and ": "). English viewers, and texts with no known sentence, get it unchanged.
    static QString printerProblem(const AppLocalizations& wording, const QString& text);
};

} // namespace brenvik
