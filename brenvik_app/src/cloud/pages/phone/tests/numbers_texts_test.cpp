/*
 * Checks the pure functions behind the numbers page: how numbers, renewal dates, prices, statuses
 * and move details become text, and which account ids are accepted. They need no window or
 * service; the current time and the wording are passed in, so each result depends only on its
 * arguments. Most tests walk a table of cases placed on both sides of a limit and print the case
 * on failure.
 */
#include "brenvik_app/src/cloud/pages/phone/number_requests.h"
#include "brenvik_app/src/cloud/pages/phone/numbers_texts.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

namespace texts = numbers_texts;

// A fixed moment instead of the real clock, so cases can lie exactly on a limit and expected dates
// can be written out.
const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
// The LL keeps sums in 64 bits: 30 days are 2,592,000,000 ms, more than a 32-bit int can hold.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

TEST(NumbersTexts, PrettyNumberWritesOnlyLondonNumbersInGroups) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only +44 20 followed by exactly eight digits is grouped. The others differ in one respect
    // each: another area code, one digit too many, two too few, another country, nothing at all,
    // or markup around a valid number. They come back unchanged.
    for (const Case& c : {Case{"+442071234567", "+44 20 7123 4567"}, Case{"+441612345678", "+441612345678"},
                          Case{"+4420712345678", "+4420712345678"}, Case{"+4420712345", "+4420712345"},
                          Case{"+14155550123", "+14155550123"}, Case{"", ""},
                          Case{"<b>+442071234567</b>", "<b>+442071234567</b>"}})
        EXPECT_EQ(texts::prettyNumber(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    const QString persian = texts::displayNumber(QStringLiteral("faDigits"), QStringLiteral("+442071234567"));
    // U+2066 and U+2069 open and close a left-to-right isolate, which keeps the plus sign and the
    // digit groups in order inside right-to-left text.
    EXPECT_TRUE(persian.startsWith(QChar(0x2066)));
    EXPECT_TRUE(persian.endsWith(QChar(0x2069)));
    EXPECT_EQ(texts::displayNumber(QStringLiteral("en"), QStringLiteral("+442071234567")),
              QStringLiteral("+44 20 7123 4567"));
}

TEST(NumbersTexts, RenewalLineAtItsEdges) {
    struct Case {
        const char* name;
        std::optional<qint64> paidInMs;
        std::optional<qint64> periodInMs;
        bool monthly;
        const char* starts;
        bool soon;
    };
    // An end that equals now already counts as past. The renewal hint includes exactly 30 days and
    // stops one millisecond later. When both dates are set, paid-until decides alone: 40 days
    // ahead gives no hint though the period ends tomorrow. A period end is shown only if the
    // number renews monthly.
    const Case cases[] = {
        {"paid until exactly now", 0, {}, false, "Ran out on ", false},
        {"paid until yesterday", -kDayMs, {}, false, "Ran out on ", false},
        {"paid 30 days ahead", 30 * kDayMs, {}, false, "Paid until ", true},
        {"paid 30 days and a moment ahead", 30 * kDayMs + 1, {}, false, "Paid until ", false},
        {"paid wins over the period", 40 * kDayMs, 1 * kDayMs, true, "Paid until ", false},
        {"period ended now", {}, 0, true, "Renewal overdue since ", false},
        {"period in 30 days", {}, 30 * kDayMs, true, "Renews on ", true},
        {"period in 31 days", {}, 31 * kDayMs, true, "Renews on ", false},
        {"period without monthly renewal", {}, 3 * kDayMs, false, "Brenvik number", false},
    };
    for (const Case& c : cases) {
        PhoneNumber number;
        // The optional is tested, not its value, as 0 is a real case meaning exactly now. An empty
        // one leaves the date unset.
        if (c.paidInMs)
            number.paidUntil = kNow.addMSecs(*c.paidInMs);
        if (c.periodInMs)
            number.periodEnd = kNow.addMSecs(*c.periodInMs);
        number.renewsMonthly = c.monthly;
        const QString line = texts::renewalText(QStringLiteral("en"), number, kNow);
        EXPECT_TRUE(line.startsWith(QString::fromLatin1(c.starts))) << c.name << ": " << line.toStdString();
        EXPECT_EQ(line.endsWith(QStringLiteral(" (renew soon)")), c.soon) << c.name;
    }
    PhoneNumber paid;
    // 2 April is 23 days after the fixed now, so the hint follows the date.
    paid.paidUntil = QDateTime(QDate(2026, 4, 2), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(texts::renewalText(QStringLiteral("en"), paid, kNow),
              QStringLiteral("Paid until 2 Apr 2026 (renew soon)"));
}

TEST(NumbersTexts, PriceLineJoinsItsParts) {
    PhoneNumber number;
    EXPECT_EQ(texts::renewalText(QStringLiteral("en"), number, kNow), QStringLiteral("Brenvik number"));
    // A price without a currency is left out, so the line does not change yet.
    number.priceCents = 500;
    EXPECT_EQ(texts::renewalText(QStringLiteral("en"), number, kNow), QStringLiteral("Brenvik number"));
    // With the currency set, 500 cents become £5 with no decimals, and the lower-case code is
    // understood. Each known part is then joined with a dot.
    number.currency = QStringLiteral("gbp");
    number.renewsMonthly = true;
    EXPECT_EQ(texts::renewalText(QStringLiteral("en"), number, kNow),
              QStringLiteral("Brenvik number · £5 / month · renews monthly"));
    // Persian wording joins the parts with its own comma instead of the dot, and isolates the
    // left-to-right part.
    const QString persian = texts::renewalText(QStringLiteral("faDigits"), number, kNow);
    EXPECT_TRUE(persian.contains(QStringLiteral(" ، "))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QChar(0x2066)));
}

TEST(NumbersTexts, StatusChipByStatus) {
    struct Case {
        const char* status;
        const char* text;
        const char* tone;
        const char* lamp;
    };
    // Two statuses share each of the "Problem" and "Setting up" chips. The last case is a status
    // the texts do not know: its own word is shown in a neutral tone with no lamp.
    for (const Case& c :
         {Case{"active", "Active", "green", "on"}, Case{"failed", "Problem", "red", "err"},
          Case{"error", "Problem", "red", "err"}, Case{"pending", "Setting up", "amber", "ring"},
          Case{"provisioning", "Setting up", "amber", "ring"},
          Case{"payment", "Waiting for payment", "amber", "ring"},
          Case{"porting", "porting", "neutral", ""}}) {
        const texts::StatusChip chip = texts::statusChip(QStringLiteral("en"), QString::fromLatin1(c.status));
        EXPECT_EQ(chip.text, QString::fromLatin1(c.text)) << c.status;
        EXPECT_EQ(chip.tone, QString::fromLatin1(c.tone)) << c.status;
        EXPECT_EQ(chip.lamp, QString::fromLatin1(c.lamp)) << c.status;
    }
}

TEST(NumbersTexts, TheAccountSidRule) {
    // 32 hexadecimal digits in mixed case, so the results also show that letters are lowered.
    const QString digits = QStringLiteral("0123456789ABCDEF0123456789abcdef");
    struct Case {
        const char* name;
        QString in;
        std::optional<QString> out;
    };
    // Spaces around the id are dropped and the digits lowered, but the AC prefix must be in
    // capitals. The case with "g" still has 32 characters, so it fails for the character and not
    // for the length.
    const Case cases[] = {
        {"upper-case digits", QStringLiteral("AC") + digits, QStringLiteral("AC") + digits.toLower()},
        {"spaces around", QStringLiteral("  AC") + digits + QStringLiteral(" \t"),
         QStringLiteral("AC") + digits.toLower()},
        {"lower-case ac", QStringLiteral("ac") + digits, std::nullopt},
        {"31 digits", QStringLiteral("AC") + digits.left(31), std::nullopt},
        {"33 digits", QStringLiteral("AC") + digits + u'0', std::nullopt},
        {"not hexadecimal", QStringLiteral("AC") + digits.left(31) + u'g', std::nullopt},
        {"a space inside", QStringLiteral("AC ") + digits, std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(twilioAccountSid(c.in), c.out) << c.name;
}

TEST(NumbersTexts, MoveDetailsOfAPortAndOfATwilioMove) {
    Handover port;
    port.how = QStringLiteral("port");
    port.createdAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // No port details are set yet, so there are no rows to hand over, only the sentence with the
    // date of asking and the note.
    texts::MoveDetails details =
        texts::moveDetails(QStringLiteral("en"), port, QStringLiteral("+442071234567"), {});
    EXPECT_EQ(details.sentence,
              QStringLiteral(
                  "Ask your new provider to port it, and give them these details. Asked on 1 Mar 2026."));
    EXPECT_TRUE(details.rows.isEmpty());
    EXPECT_EQ(details.note, QStringLiteral("Calls keep coming to Brenvik until the move is done. Then "
                                           "Brenvik stops charging for the number."));

    struct PortCase {
        const char* name;
        const char* digits;
        bool digitsRow;
    };
    for (const PortCase& c :
         {PortCase{"digits differ", "0042", true}, PortCase{"digits equal", "ACC-0042", false},
          PortCase{"no digits", "", false}}) {
        // The digits get a row of their own only when they add something: "0042" differs from the
        // account "ACC-0042", while equal or empty digits are left out.
        port.port = Handover::Port{QStringLiteral("ACC-0042"), QString::fromLatin1(c.digits),
                                   QStringLiteral("Twilio"), true};
        details = texts::moveDetails(QStringLiteral("en"), port, QStringLiteral("+442071234567"),
                                     QStringLiteral("Olivia's"));
        QStringList keys;
        for (const QVariant& row : details.rows)
            keys << row.toMap().value(QStringLiteral("key")).toString();
        QStringList expected{"number", "carrier", "account"};
        if (c.digitsRow)
            expected << QStringLiteral("digits");
        // Name and pin close the list in every case, so an extra digits row lands between account
        // and name.
        expected << QStringLiteral("name") << QStringLiteral("pin");
        EXPECT_EQ(keys, expected) << c.name;
        EXPECT_EQ(details.rows.first().toMap().value(QStringLiteral("value")),
                  QStringLiteral("+44 20 7123 4567"));
        // The row says that a pin is needed and where to get it.
        EXPECT_EQ(details.rows.last().toMap().value(QStringLiteral("value")),
                  QStringLiteral("Needed: ask us for it"));
    }

    Handover twilio;
    twilio.how = QStringLiteral("twilio");
    struct TwilioCase {
        const char* name;
        const char* status;
        std::optional<QString> account;
        const char* sentence;
    };
    // The status picks the opening words, and the account is added only from six characters on, as
    // the prefix and the last four: "AC1234" gives AC…1234, while "AC123" is left out. A
    // lower-case prefix is still shown as AC.
    const TwilioCase cases[] = {
        {"asking, no account", "requested", std::nullopt,
         "We’re asking Twilio to move it to your own Twilio account. This usually takes a few working days."},
        {"ready, no account", "ready", std::nullopt,
         "Twilio is moving it to your own Twilio account. This usually takes a few working days."},
        {"five characters", "requested", QStringLiteral("AC123"),
         "We’re asking Twilio to move it to your own Twilio account. This usually takes a few working days."},
        {"ready with account", "ready", QStringLiteral("ac0123456789abcdef0123456789abcdef"),
         "Twilio is moving it to your own Twilio account (AC…cdef). This usually takes a few working days."},
        {"asking with six", "requested", QStringLiteral("AC1234"),
         "We’re asking Twilio to move it to your own Twilio account (AC…1234). This usually takes a few "
         "working days."},
    };
    for (const TwilioCase& c : cases) {
        twilio.status = QString::fromLatin1(c.status);
        // The same handover serves all cases, so the account is assigned each time; an empty one
        // clears what the previous case left.
        twilio.gainingAccount = c.account;
        EXPECT_EQ(texts::moveDetails(QStringLiteral("en"), twilio, QStringLiteral("+1"), {}).sentence,
                  QString::fromUtf8(c.sentence))
            << c.name;
    }
}

} // namespace
} // namespace brenvik
