/*
 * Checks the translation of printer problems that reach the viewer as finished English text.
 * PrinterWords gets that text, often with a printer name in front, looks for a sentence it knows
 * and puts the viewer's wording in its place, leaving the rest alone. There are fixed sentences
 * and two that carry a value, a host or a reason, and they differ in where they may stand and in
 * how digits are treated. The FaDigits wording shows which digits become Persian and which have to
 * stay Latin.
 */
#include "brenvik_app/src/cloud/printing/printer_words.h"

#include "brenvik_app/l10n/app_localizations_en.h"
#include "brenvik_app/l10n/app_localizations_fa.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/l10n/app_words.h"

#include <gtest/gtest.h>

namespace brenvik::testing::printer_words_test {
namespace {

// The Unicode marks that open a left-to-right isolate and close it. They keep a Latin host or
// reason in its own reading order inside a Persian sentence. They are invisible, so a missing one
// shows up as two texts that look alike and compare unequal.
const QString lri = QStringLiteral("\u2066");
const QString pdi = QStringLiteral("\u2069");

struct Sentence {
    const char16_t* english;
    const char16_t* persian;
};

// Written out here rather than read from the catalogue, so a changed table shows.
const Sentence fixedSentences[] = {
    {u"That printer’s address isn’t right.", u"نشانی این چاپگر درست نیست."},
    {u"The printer stopped answering while printing.", u"چاپگر هنگام چاپ دیگر پاسخ نداد."},
    {u"Bluetooth is off. Turn it on to find Bluetooth printers.",
     u"بلوتوث خاموش است. برای پیدا کردن چاپگرهای بلوتوثی روشنش کنید."},
    {u"Bluetooth is off. Turn it on to print.", u"بلوتوث خاموش است. برای چاپ روشنش کنید."},
    {u"The Bluetooth printer didn’t answer. Is it on and near this device?",
     u"چاپگر بلوتوثی پاسخ نداد. روشن است و نزدیک این دستگاه؟"},
    {u"That Bluetooth device doesn’t take printing.", u"این دستگاه بلوتوثی چاپ نمی\u200cکند."},
    {u"The Bluetooth printer stopped answering while printing.", u"چاپگر بلوتوثی هنگام چاپ دیگر پاسخ نداد."},
    {u"Bluetooth isn’t available.", u"بلوتوث در دسترس نیست."},
    {u"The Bluetooth printer didn’t answer. Is it on and paired with this device?",
     u"چاپگر بلوتوثی پاسخ نداد. روشن است و با این دستگاه جفت شده؟"},
    {u"This device can’t reach that kind of printer.", u"این دستگاه به این نوع چاپگر دسترسی ندارد."},
    {u"The printer is out of paper.", u"کاغذ چاپگر تمام شده است."},
    {u"The printer didn’t confirm the ticket, so it may have printed. Check it before printing it again.",
     u"چاپگر چاپ فیش را تأیید نکرد، پس شاید چاپ شده باشد. پیش از چاپ دوباره آن را ببینید."},
};

const QString noAnswer40 = QStringLiteral(
    "The printer at 192.168.1.40 didn’t answer. Is it on, and on the same Wi-Fi as this device?");
// The host stands between the isolate marks with its Latin digits, and this same text is expected
// from both Persian wordings.
const QString noAnswer40Fa = u"چاپگر در "_qs + lri + u"192.168.1.40"_qs + pdi +
                             u" پاسخ نداد. روشن است و به همان وای\u200cفای این دستگاه وصل است؟"_qs;

QString problemIn(const AppLocalizations& wording, const char16_t* text) {
    return PrinterWords::printerProblem(wording, QString::fromUtf16(text));
}

// The translation recognises sentences by their English text, so the catalogue has to hold
// precisely the sentences that problems are written in.
TEST(PrinterWords, EnglishWordingHoldsEverySentence) {
    const auto english = AppLocalizationsEnFallback::value();
    // Paired with fixedSentences by position, so a row added or moved there needs the same change
    // here. The loop takes its length from that table.
    const QString fromWording[] = {english->printerAddressWrong(),       english->printerStoppedAnswering(),
                                   english->bluetoothOffToFind(),        english->bluetoothOffToPrint(),
                                   english->bluetoothPrinterNoAnswer(),  english->bluetoothNotPrinter(),
                                   english->bluetoothPrinterStopped(),   english->bluetoothUnavailable(),
                                   english->bluetoothPrinterNotPaired(), english->printerKindUnreachable(),
                                   english->printerOutOfPaper(),         english->printerUnconfirmed()};
    for (std::size_t i = 0; i < std::size(fixedSentences); ++i)
        EXPECT_EQ(fromWording[i], QString::fromUtf16(fixedSentences[i].english)) << i;
    EXPECT_EQ(english->printerNoAnswer(QStringLiteral("192.168.1.40")), noAnswer40);
    EXPECT_EQ(english->couldNotPrint(QStringLiteral("disk 1 full")),
              QStringLiteral("It couldn’t print (disk 1 full)."));
}

// For an English viewer the function changes nothing, whether the sentence is fixed or carries a
// value, and whether or not a name stands before it.
TEST(PrinterWords, EnglishViewerSeesEveryTextUnchanged) {
    const AppLocalizationsEn en;
    for (const Sentence& sentence : fixedSentences)
        EXPECT_EQ(PrinterWords::printerProblem(en, u"Bar: "_qs + QString::fromUtf16(sentence.english)),
                  u"Bar: "_qs + QString::fromUtf16(sentence.english));
    EXPECT_EQ(PrinterWords::printerProblem(en, noAnswer40), noAnswer40);
    EXPECT_EQ(problemIn(en, u"It couldn’t print (x)."), u"It couldn’t print (x)."_qs);
}

// Only the sentence is replaced, not the name before it. "Kitchen 2: " keeps its Latin 2 even with
// Persian digits on, so the viewer sees the name as the shop wrote it.
TEST(PrinterWords, FixedSentenceAfterAPrinterNameBecomesPersian) {
    const AppLocalizationsFa fa;
    const AppLocalizationsFaDigits faDigits;
    for (const Sentence& sentence : fixedSentences) {
        const QString reported = u"Kitchen 2: "_qs + QString::fromUtf16(sentence.english);
        const QString expected = u"Kitchen 2: "_qs + QString::fromUtf16(sentence.persian);
        EXPECT_EQ(PrinterWords::printerProblem(fa, reported), expected);
        // What stands before the sentence keeps its digits.
        EXPECT_EQ(PrinterWords::printerProblem(faDigits, reported), expected);
        // The bare sentence too.
        EXPECT_EQ(PrinterWords::printerProblem(fa, QString::fromUtf16(sentence.english)),
                  QString::fromUtf16(sentence.persian));
    }
}

// A fixed sentence is recognised only when it ends the text. With "Ask the shop." behind it the
// whole text stays English, which avoids a half-translated line.
TEST(PrinterWords, KnownSentenceInTheMiddleIsLeftAlone) {
    const AppLocalizationsFaDigits fa;
    const QString middle = u"That printer’s address isn’t right. Ask the shop."_qs;
    EXPECT_EQ(PrinterWords::printerProblem(fa, middle), middle);
    // The sentences with a value still turn wherever they stand.
    EXPECT_EQ(PrinterWords::printerProblem(fa, u"Bar: "_qs + noAnswer40 + u" Then: stop."_qs),
              u"Bar: "_qs + noAnswer40Fa + u" Then: stop."_qs);
}

// Someone has to compare or type the host, so its digits stay Latin under both wordings. The "1"
// in "Bar 1" is untouched as well, because it lies before the sentence.
TEST(PrinterWords, NoAnswerKeepsTheHostInLatinDigits) {
    const AppLocalizationsFa fa;
    const AppLocalizationsFaDigits faDigits;
    EXPECT_EQ(PrinterWords::printerProblem(fa, u"Bar 1: "_qs + noAnswer40), u"Bar 1: "_qs + noAnswer40Fa);
    EXPECT_EQ(PrinterWords::printerProblem(faDigits, u"Bar 1: "_qs + noAnswer40),
              u"Bar 1: "_qs + noAnswer40Fa);
    // A host name with digits, which the digit conversion alone would turn.
    EXPECT_EQ(
        problemIn(faDigits,
                  u"The printer at till 12 didn’t answer. Is it on, and on the same Wi-Fi as this device?"),
        u"چاپگر در "_qs + lri + u"till 12"_qs + pdi +
            u" پاسخ نداد. روشن است و به همان وای\u200cفای این دستگاه وصل است؟"_qs);
}

// Unlike a host, the reason follows the viewer's digits: "closed 3 times" keeps its 3 under the
// plain Persian wording and gets a Persian one under FaDigits. The name before the sentence is
// left out of that.
TEST(PrinterWords, CouldNotPrintKeepsTheReasonBetweenIsolates) {
    const AppLocalizationsFa fa;
    const AppLocalizationsFaDigits faDigits;
    const QString reported = u"Bar: It couldn’t print (socket closed 3 times)."_qs;
    EXPECT_EQ(PrinterWords::printerProblem(fa, reported),
              u"Bar: چاپ نشد ("_qs + lri + u"socket closed 3 times"_qs + pdi + u")."_qs);
    // The whole sentence, reason included, takes Persian digits.
    EXPECT_EQ(PrinterWords::printerProblem(faDigits, reported),
              u"Bar: چاپ نشد ("_qs + lri + u"socket closed ۳ times"_qs + pdi + u")."_qs);
    // Nothing between the brackets still counts as a reason: the sentence is translated and the
    // two marks stand side by side.
    EXPECT_EQ(problemIn(fa, u"It couldn’t print ()."), u"چاپ نشد ("_qs + lri + pdi + u")."_qs);
    // Only at the end of the text.
    EXPECT_EQ(problemIn(fa, u"It couldn’t print (x). More"), u"It couldn’t print (x). More"_qs);
    // A reason that spans lines is not one sentence.
    EXPECT_EQ(problemIn(fa, u"It couldn’t print (a\nb)."), u"It couldn’t print (a\nb)."_qs);
}

// Text that is already Persian passes through, so applying the translation twice does no harm.
// Unknown text is returned whole, and the digit conversion leaves it alone too: "Paper jam 2"
// keeps its Latin 2.
TEST(PrinterWords, PersianOrUnknownTextComesBackUnchanged) {
    const AppLocalizationsFaDigits fa;
    const QString persian = u"Bar: نشانی این چاپگر درست نیست."_qs;
    EXPECT_EQ(PrinterWords::printerProblem(fa, persian), persian);
    EXPECT_EQ(problemIn(fa, u"Paper jam 2"), u"Paper jam 2"_qs);
    EXPECT_EQ(problemIn(fa, u""), QString());
    // Case matters.
    EXPECT_EQ(problemIn(fa, u"the printer is out of paper."), u"the printer is out of paper."_qs);
}

} // namespace
} // namespace brenvik::testing::printer_words_test
