/*
 * Turns a printer's name and model into a PrinterKind by trying an ordered list of patterns, where
 * the first match wins. The list is built once, on first use, with its translatable labels and
 * notes in English. Those English texts then act as keys: the lookups for another language compare
 * the stored text with the same fallback wording to find the phrase to return. The table and the
 * lookups must therefore take their texts from the same members.
 */
#include "brenvik_app/src/cloud/printing/printer_kind.h"

#include "brenvik_app/l10n/app_words.h"

#include <QRegularExpression>

#include <vector>

namespace brenvik {

namespace {

struct KnownPrinterFamily {
    QRegularExpression pattern;
    PrinterKind kind;
};

// The families in the order that settles overlaps: receipt models of office brands come first, and the
// last row catches every other thermal printer, including any name that says "printer".
const std::vector<KnownPrinterFamily>& knownPrinterFamilies() {
    static const std::vector<KnownPrinterFamily> known = [] {
        const auto english = AppLocalizationsEnFallback::value();
        // \s as ECMAScript has it, taking the Unicode spaces too.
        const QString space = QStringLiteral("[\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
                                             "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]");
        // Omitting the note leaves the family without advice, so noteIn returns nothing for it.
        const auto row = [](const QString& pattern, QString label, bool receipt, bool deliveryType,
                            std::optional<QString> note = std::nullopt) {
            return KnownPrinterFamily{QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption),
                                      PrinterKind{std::move(label), receipt, deliveryType, std::move(note)}};
        };
        std::vector<KnownPrinterFamily> rows;
        rows.push_back(row(QStringLiteral("\\b(TM-?[mTPUL]\\d|EPSON TM|TM-m30|TM-T\\d)"),
                           QStringLiteral("Epson"), true, true));
        // Each %1 becomes the space class and the ? after it makes it optional, so "TSP143" and
        // "TSP 143" both match.
        rows.push_back(
            row(QStringLiteral("\\b(mC-?Print|TSP%1?1\\d\\d|TSP%1?6\\d\\d|TSP%1?7\\d\\d|SM-[LST]\\d|mPOP|"
                               "Star Micronics)")
                    .arg(space),
                QStringLiteral("Star"), true, true, english->printerKindStarNote()));
        // "Cloud Printer" also contains the last row's "printer", so this row has to be tried
        // earlier to keep its brand.
        rows.push_back(row(QStringLiteral("\\b(sunmi|InnerPrinter|NT31\\d|Cloud Printer)"),
                           QStringLiteral("Sunmi"), true, true));
        // HP but not the HP that starts HPRT, a receipt brand of the last row.
        rows.push_back(
            row(QStringLiteral("\\b(HP(?!RT)|LaserJet|OfficeJet|DeskJet|Brother (HL|MFC|DCP)|Canon|"
                               "Kyocera|Lexmark|Ricoh|Xerox|EPSON (ET|WF|XP|L)-)"),
                english->printerKindOffice(), false, false, english->printerKindOfficeNote()));
        // "EPSON XP-2100" contains "XP-2100" too, but the office row above claims it first. The
        // leading word boundary keeps "EXP-80" from matching here.
        rows.push_back(
            row(QStringLiteral("\\b(XP-?\\w+|Xprinter)"), QStringLiteral("Xprinter"), true, false));
        rows.push_back(row(QStringLiteral("\\b(RP\\d{2,3}|Rongta)"), QStringLiteral("Rongta"), true, false));
        rows.push_back(row(QStringLiteral("\\b(SRP-|Bixolon)"), QStringLiteral("Bixolon"), true, false));
        rows.push_back(row(QStringLiteral("\\b(CT-S\\d|Citizen)"), QStringLiteral("Citizen"), true, false));
        // The widest row has to stay last: "Canon printer" stops at the office row, while "My
        // printer" gets this far.
        rows.push_back(
            row(QStringLiteral("\\b(MTP-|PT-?2\\d\\d|Goojprt|MPT-|Munbyn|Netum|HPRT|ZJ-?\\d|GP-?\\w|"
                               "POS-?(58|80)|Printer_|BlueTooth Printer|Thermal|receipt|printer)"),
                english->printerKindReceipt(), true, false));
        return rows;
    }();
    return known;
}

} // namespace

PrinterKind PrinterKind::of(const QString& text) {
    for (const KnownPrinterFamily& family : knownPrinterFamilies())
        if (family.pattern.match(text).hasMatch())
            return family.kind;
    // Empty text ends here as well, since every pattern needs at least a few characters.
    return PrinterKind{};
}

QString PrinterKind::labelIn(const AppLocalizations& wording) const {
    const auto english = AppLocalizationsEnFallback::value();
    if (label == english->printerKindOffice())
        return wording.printerKindOffice();
    if (label == english->printerKindReceipt())
        return wording.printerKindReceipt();
    // Brand labels and the empty label are not among the translated phrases and pass through.
    return label;
}

std::optional<QString> PrinterKind::noteIn(const AppLocalizations& wording) const {
    if (!note)
        return std::nullopt;
    const auto english = AppLocalizationsEnFallback::value();
    if (*note == english->printerKindStarNote())
        return wording.printerKindStarNote();
    if (*note == english->printerKindOfficeNote())
        return wording.printerKindOfficeNote();
    // A note that is neither known phrase is returned as stored.
    return note;
}

} // namespace brenvik
