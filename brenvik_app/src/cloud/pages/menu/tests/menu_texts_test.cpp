/*
 * Pins down the wording helpers of the menu pages and the rule for who may change the menu. Most
 * tests are tables: each row holds the input and the exact expected result, and the loop below the
 * table uses EXPECT with the row's name, so one failing row does not hide the others. Where the
 * exact wording depends on date formatting, the tests look for a telling part of the text instead.
 * Expected texts build their direction isolates with a helper, since those characters are
 * invisible in source.
 */
#include "brenvik_app/src/cloud/pages/menu/menu_texts.h"

#include "brenvik_app/src/workspace.h"
#include "brenvik_environment/api_exception.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

// U+2068 FIRST STRONG ISOLATE opens a run whose direction comes from its own first strong letter;
// U+2069 POP DIRECTIONAL ISOLATE ends it. Between them, a Latin time or name cannot reorder the
// Persian sentence around it.
const QChar kIsolate(0x2068);
const QChar kPop(0x2069);

QString isolated(const QString& text) {
    return kIsolate + text + kPop;
}

// One kind such as "StateError: " is cut, and only at the very start: "TypeError: RangeError: x"
// keeps its second kind, and "A TypeError: z" is left whole. A bare "Error: " is not treated as a
// kind. The rule is the same for cloud, engine, link and user errors.
TEST(MenuErrorText, TheSentenceWithoutOneLeadingErrorKind) {
    struct Case {
        const char* name;
        std::exception_ptr failure;
        QString shown;
    };
    const Case cases[] = {
        {"the cloud's message", std::make_exception_ptr(ApiException(403, "forbidden", "Not yours.")),
         QStringLiteral("Not yours.")},
        {"an engine refusal", std::make_exception_ptr(RpcFailure::answer(QStringLiteral("No such website."))),
         QStringLiteral("No such website.")},
        {"a kind in front",
         std::make_exception_ptr(RpcFailure::answer(QStringLiteral("StateError: Closed."))),
         QStringLiteral("Closed.")},
        {"only one kind goes",
         std::make_exception_ptr(platform::UserError(QStringLiteral("TypeError: RangeError: x"))),
         QStringLiteral("RangeError: x")},
        {"a bare Error stays", std::make_exception_ptr(platform::UserError(QStringLiteral("Error: y"))),
         QStringLiteral("Error: y")},
        {"not at the start", std::make_exception_ptr(platform::UserError(QStringLiteral("A TypeError: z"))),
         QStringLiteral("A TypeError: z")},
        {"the link's own failure",
         std::make_exception_ptr(RpcFailure::unanswered(QStringLiteral("Not connected to Brenvik."))),
         QStringLiteral("Not connected to Brenvik.")},
    };
    for (const Case& one : cases)
        EXPECT_EQ(menuErrorText(one.failure), one.shown) << one.name;
}

// An exception type not meant for users may carry paths or library codes in its text. The test
// asks that some sentence is shown and that the path is not in it, without fixing the sentence
// itself.
TEST(MenuErrorText, InternalFailuresShowTheTransportSentenceNotTheirText) {
    const QString shown =
        menuErrorText(std::make_exception_ptr(std::runtime_error("type_error.302 at /srv/engine/x.cpp")));
    EXPECT_FALSE(shown.contains(QStringLiteral("x.cpp")));
    EXPECT_FALSE(shown.isEmpty());
}

TEST(HoldLabelText, EnglishAsSentPersianTwinsDatesSolarHijriTimesKept) {
    struct Case {
        const char* wording;
        const char* label;
        QString shown;
    };
    // Persian twins are found by exact match, so "unavailable" in lower case and an unknown label
    // come back as sent. Times keep their Latin digits even under "faDigits", and "tomorrow
    // 09:00", which is not a date, is kept as it is inside the isolate.
    const Case cases[] = {
        {"en", "Sold out today", QStringLiteral("Sold out today")},
        {"en", "Unavailable until 2026-03-21", QStringLiteral("Unavailable until 2026-03-21")},
        {"fa", "Sold out today", QStringLiteral("امروز تمام شد")},
        {"faDigits", "Unavailable", QStringLiteral("ناموجود")},
        {"fa", "Unavailable until 18:00", QStringLiteral("ناموجود تا ") + isolated(QStringLiteral("18:00"))},
        {"faDigits", "Unavailable until 18:00",
         QStringLiteral("ناموجود تا ") + isolated(QStringLiteral("18:00"))},
        {"fa", "Unavailable until tomorrow 09:00",
         QStringLiteral("ناموجود تا ") + isolated(QStringLiteral("tomorrow 09:00"))},
        {"fa", "Something new", QStringLiteral("Something new")},
        {"fa", "unavailable", QStringLiteral("unavailable")},
    };
    for (const Case& one : cases)
        EXPECT_EQ(holdLabelText(QString::fromLatin1(one.wording), QString::fromUtf8(one.label)), one.shown)
            << one.wording << " " << one.label;

    // 1 Farvardin 1405.
    const QString date = holdLabelText(QStringLiteral("fa"), QStringLiteral("Unavailable until 2026-03-21"));
    // 21 March 2026 is the first day of the Solar Hijri year 1405, so the month must be Farvardin
    // and the Gregorian year must be gone.
    EXPECT_TRUE(date.startsWith(QStringLiteral("ناموجود تا "))) << date.toStdString();
    EXPECT_TRUE(date.contains(QStringLiteral("فروردین"))) << date.toStdString();
    EXPECT_FALSE(date.contains(QStringLiteral("2026")));
    // Noon UTC falls on 21 March at UTC-12 and on 22 March at UTC+14, so the year is 1405 in
    // whatever time zone the test runs.
    const QString digits =
        holdLabelText(QStringLiteral("faDigits"), QStringLiteral("Unavailable until 2026-03-21T12:00:00Z"));
    EXPECT_TRUE(digits.contains(QStringLiteral("۱۴۰۵"))) << digits.toStdString();
}

// A missing kind means the dish was put back on, and `until` is given only with the kind "until",
// as a time or as a date. The name sits in its own isolate in both languages.
TEST(HoldConfirmation, EveryKindWithTheNameKeptApart) {
    const QString soup = QStringLiteral("Soup 2");
    struct Case {
        const char* wording;
        std::optional<QString> kind;
        std::optional<QString> until;
        QString shown;
    };
    // Unlike the hold labels, a confirmation does turn the time into Persian digits under
    // "faDigits" (18:00 becomes ۱۸:۰۰). The 2 in "Soup 2" belongs to the name and stays Latin.
    const Case cases[] = {
        {"en", QStringLiteral("today"), std::nullopt, isolated(soup) + QStringLiteral(": sold out today")},
        {"en", QStringLiteral("until"), QStringLiteral("18:00"),
         isolated(soup) + QStringLiteral(": back at 18:00")},
        {"en", QStringLiteral("until"), QStringLiteral("2026-03-23"),
         isolated(soup) + QStringLiteral(": back on Mon 23 Mar")},
        {"en", QStringLiteral("off"), std::nullopt,
         isolated(soup) + QStringLiteral(": off until you turn it back on")},
        {"en", std::nullopt, std::nullopt, isolated(soup) + QStringLiteral(" is back on")},
        {"fa", QStringLiteral("today"), std::nullopt, isolated(soup) + QStringLiteral(": امروز تمام شد")},
        {"faDigits", QStringLiteral("until"), QStringLiteral("18:00"),
         isolated(soup) + QStringLiteral(": برگشت در ساعت ۱۸:۰۰")},
        {"faDigits", std::nullopt, std::nullopt, isolated(soup) + QStringLiteral(" دوباره موجود است")},
    };
    for (const Case& one : cases)
        EXPECT_EQ(holdConfirmation(QString::fromLatin1(one.wording), soup, one.kind, one.until), one.shown)
            << one.wording << " " << one.kind.value_or(QStringLiteral("none")).toStdString();
    const QString persianDate =
        holdConfirmation(QStringLiteral("fa"), soup, QStringLiteral("until"), QStringLiteral("2026-03-21"));
    EXPECT_TRUE(persianDate.contains(QStringLiteral("فروردین"))) << persianDate.toStdString();
}

// The tags stay as literal text and "%2" is not taken for a placeholder. The right-to-left
// override U+202E is kept, but the closing isolate mark ends its effect, so the words after the
// name read normally. The private-use character U+E000 is dropped.
TEST(HoldConfirmation, MarkupAndDirectionMarksInANameStayInsideIt) {
    const QString name = QStringLiteral("<b>Soup</b>\u202E\uE000 %2");
    const QString shown = holdConfirmation(QStringLiteral("en"), name, QStringLiteral("today"), std::nullopt);
    EXPECT_EQ(shown, isolated(QStringLiteral("<b>Soup</b>\u202E %2")) + QStringLiteral(": sold out today"));
}

TEST(CanChangeMenu, BySectionRoleAndPermissions) {
    // Keeps "no permissions given" (nullopt) apart from an empty set, so the rows can cover both
    // forms.
    const auto workspace = [](const char* role, std::optional<QString> section,
                              std::optional<QSet<QString>> permissions) {
        Workspace made;
        made.role = QString::fromLatin1(role);
        made.section = std::move(section);
        made.permissions = std::move(permissions);
        return made;
    };
    const Workspace owner = workspace("owner", std::nullopt, std::nullopt);
    const Workspace admin = workspace("admin", std::nullopt, std::nullopt);
    const Workspace manager =
        workspace("member", std::nullopt, QSet<QString>{QStringLiteral("website_manage")});
    const Workspace orders =
        workspace("viewer", std::nullopt, QSet<QString>{QStringLiteral("website_orders")});
    // With an empty permission set, the section alone has to give the cook and the till their
    // right.
    const Workspace cook = workspace("member", QStringLiteral("kitchen"), QSet<QString>{});
    const Workspace till = workspace("viewer", QStringLiteral("counter"), QSet<QString>{});
    const Workspace driver = workspace("member", QStringLiteral("driver"), QSet<QString>{});
    const Workspace viewer = workspace("viewer", std::nullopt, std::nullopt);
    struct Case {
        const char* name;
        const Workspace* workspace;
        std::optional<QString> section;
        bool allowed;
    };
    // A section passed in decides ahead of the workspace: the viewer may use the kitchen card and
    // the owner may not use the driver card. An empty section counts as none, so the viewer falls
    // back to role and permissions and is refused. Without a workspace the answer is no, whatever
    // the section.
    const Case cases[] = {
        {"no workspace", nullptr, std::nullopt, false},
        {"no workspace, kitchen card", nullptr, QStringLiteral("kitchen"), false},
        {"owner", &owner, std::nullopt, true},
        {"admin", &admin, std::nullopt, true},
        {"website_manage", &manager, std::nullopt, true},
        {"website_orders", &orders, std::nullopt, true},
        {"kitchen staff", &cook, std::nullopt, true},
        {"counter staff", &till, std::nullopt, true},
        {"driver", &driver, std::nullopt, false},
        {"viewer", &viewer, std::nullopt, false},
        {"viewer, kitchen card", &viewer, QStringLiteral("kitchen"), true},
        {"driver, counter card", &driver, QStringLiteral("counter"), true},
        {"owner, driver card", &owner, QStringLiteral("driver"), false},
        {"empty section is none", &viewer, QString(), false},
    };
    for (const Case& one : cases)
        EXPECT_EQ(canChangeMenu(one.workspace, one.section), one.allowed) << one.name;
}

} // namespace
} // namespace brenvik
