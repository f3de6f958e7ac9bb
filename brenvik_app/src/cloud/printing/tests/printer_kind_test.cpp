/*
 * Checks how a printer's name and model text is turned into a kind (a label, two flags and an
 * optional note), how that label and note are worded for the viewer's language, and how a found
 * printer's key is built. The table test fixes the recognised families with English wording, and
 * the wording test starts from kinds made the same way and asks for their words in English and
 * Persian.
 */
#include "brenvik_app/src/cloud/printing/found_printer.h"
#include "brenvik_app/src/cloud/printing/printer_kind.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"

#include <gtest/gtest.h>

namespace brenvik::testing::printer_kind_test {
namespace {

// Used twice: as the note a Star kind carries from recognition, and as what noteIn gives an
// English viewer. The two must stay the same text.
const QString starNote =
    QStringLiteral("If nothing prints, switch it to ESC/POS mode in Star’s app (Star Quick Setup).");
const QString officeNote = QStringLiteral("An office printer, not a receipt printer.");

// Neither case nor what stands before the model matters: "epson tm-m30" and "Kitchen TM-m30" are
// both Epson.
TEST(PrinterKind, RecognisesTheFamilyFromNameAndModel) {
    struct Case {
        const char* text;
        const char* label;
        bool receipt;
        // Separate from receipt: an Epson TM has both flags set, while an XP-58 is a receipt
        // printer with this one false.
        bool deliveryType;
        std::optional<QString> note;
    };
    // Several rows guard against near misses. HPRT begins with HP but is a receipt printer, an
    // Epson ET is an office printer while an Epson TM is not, and "MyPrinter" belongs to no
    // family. One TSP row has a no-break space before its number and must match like the plain
    // one.
    const Case cases[] = {
        {"EPSON TM-T88VI ", "Epson", true, true, {}},
        {"epson tm-m30 ", "Epson", true, true, {}},
        {"Kitchen TM-m30", "Epson", true, true, {}},
        {"EPSON ET-2720 Series ", "Office", false, false, officeNote},
        {"Star TSP143IIILAN ", "Star", true, true, starNote},
        {"mC-Print3 ", "Star", true, true, starNote},
        {"Bar TSP 654II", "Star", true, true, starNote},
        {"Bar TSP\u00a0743", "Star", true, true, starNote},
        {"SM-L200 ", "Star", true, true, starNote},
        {"Cloud Printer ", "Sunmi", true, true, {}},
        {"SUNMI V2", "Sunmi", true, true, {}},
        {"HP LaserJet M404 ", "Office", false, false, officeNote},
        {"hp 4100 ", "Office", false, false, officeNote},
        {"Canon TS5050 ", "Office", false, false, officeNote},
        {"Brother MFC-L2710DW ", "Office", false, false, officeNote},
        {"HPRT MT800 ", "Receipt printer", true, false, {}},
        {"hprt mt800", "Receipt printer", true, false, {}},
        {"XP-58 ", "Xprinter", true, false, {}},
        {"xp58 ", "Xprinter", true, false, {}},
        {"RP80 ", "Rongta", true, false, {}},
        {"SRP-350 ", "Bixolon", true, false, {}},
        {"CT-S310II ", "Citizen", true, false, {}},
        {"MTP-II ", "Receipt printer", true, false, {}},
        {"POS-58 ", "Receipt printer", true, false, {}},
        {"Shop Bluetooth printer", "Receipt printer", true, false, {}},
        {"THERMAL 80", "Receipt printer", true, false, {}},
        {"Kitchen Display ", "", false, false, {}},
        {"MyPrinter ", "", false, false, {}},
        {"", "", false, false, {}},
    };
    for (const Case& c : cases) {
        const PrinterKind kind = PrinterKind::of(QString::fromUtf8(c.text));
        // Compares the whole kind, so a row with the right label but a wrong flag or a stray note
        // fails too. The text is printed to tell which row it was.
        EXPECT_EQ(kind, (PrinterKind{QString::fromUtf8(c.label), c.receipt, c.deliveryType, c.note}))
            << c.text;
    }
}

// Words such as "Office" are translated, while a brand such as Star keeps its name in Persian and
// only its note changes. A kind without a note gives nullopt.
TEST(PrinterKind, WordsOfKindsFollowTheViewer) {
    const AppLocalizationsEn en;
    const AppLocalizationsFaDigits fa;
    const PrinterKind office = PrinterKind::of(QStringLiteral("HP LaserJet"));
    EXPECT_EQ(office.labelIn(en), QStringLiteral("Office"));
    EXPECT_EQ(office.labelIn(fa), QStringLiteral("اداری"));
    EXPECT_EQ(office.noteIn(fa), QStringLiteral("چاپگر اداری است، نه چاپگر رسید."));
    const PrinterKind receipt = PrinterKind::of(QStringLiteral("MTP-II"));
    EXPECT_EQ(receipt.labelIn(fa), QStringLiteral("چاپگر رسید"));
    EXPECT_EQ(receipt.noteIn(fa), std::nullopt);
    const PrinterKind star = PrinterKind::of(QStringLiteral("mC-Print3"));
    EXPECT_EQ(star.labelIn(fa), QStringLiteral("Star"));
    EXPECT_EQ(star.noteIn(en), starNote);
    EXPECT_EQ(star.noteIn(fa),
              QStringLiteral(
                  "اگر چیزی چاپ نشد، در برنامهٔ Star (Star Quick Setup) آن را روی حالت ESC/POS بگذارید."));
    EXPECT_EQ(PrinterKind::of(QStringLiteral("Kitchen Display")).labelIn(fa), QString());
}

// The same address over two links has to give two keys, or a merged search would drop one of the
// printers as a duplicate.
TEST(FoundPrinter, KeyTellsLinksApart) {
    const FoundPrinter overNetwork{.link = harlune::PrinterLink::network, .address = "AA:BB", .name = "A"};
    const FoundPrinter overBle{.link = harlune::PrinterLink::ble, .address = "AA:BB", .name = "A"};
    EXPECT_EQ(overNetwork.key(), QStringLiteral("network:AA:BB"));
    EXPECT_EQ(overBle.key(), QStringLiteral("ble:AA:BB"));
}

} // namespace
} // namespace brenvik::testing::printer_kind_test
