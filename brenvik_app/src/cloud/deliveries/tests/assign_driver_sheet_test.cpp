// The assign-driver sheet: its heading, the board's notes, the duty notes and the driver rows for an
// unknown, an empty and a known set of drivers on duty; what a choice answers; and the sheet as a person
// sees it, closing with the chosen driver.

#include "brenvik_app/src/cloud/deliveries/assign_driver_sheet.h"

#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/tests/delivery_settings_views.h"

#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace brenvik::deliveries_testing {
namespace {

// The driver order matters: rows are read by index, so d1, d2 and d3 are rows 0, 1 and 2. The two
// returning drivers and the one prep prompt become the three note lines, and "suggest" turns on
// the suggestion note.
Json boardJson() {
    return Json{
        {"app", 1},
        {"drivers", Json::array({Json{{"id", "d1"}, {"name", "Sam Lee"}}, Json{{"id", "d2"}, {"name", "Ana"}},
                                 Json{{"id", "d3"}, {"name", "Bo"}}})},
        {"orders", Json::array()},
        {"done", Json::array()},
        {"assignment", "suggest"},
        {"returning", Json::array({Json{{"name", "Sam"}, {"at_shop", true}},
                                   Json{{"name", "Ana"}, {"at_shop", false}, {"back_minutes", 7}}})},
        {"prep_prompts", Json::array({Json{{"order", 12}, {"label", "Start cooking"}}})}};
}

// The optional driver is d2, second on the board, so the row marked as current is index 1. An
// empty name is allowed and leads to the heading for a nameless delivery.
Delivery delivery(const char* name, bool withDriver) {
    Json json{{"id", 5}, {"name", name}};
    if (withDriver)
        json["driver"] = Json{{"id", "d2"}, {"name", "Ana"}};
    return Delivery::fromJson(json);
}

// `onDuty` has three meanings that must stay apart: no value is "not known", an empty set is
// "known, and nobody", and a filled set lists driver ids. The board comes by value, so a test can
// pass an altered copy without touching the others.
std::unique_ptr<AssignDriverSheetState> sheetFor(const Delivery& shown, std::optional<QSet<QString>> onDuty,
                                                 const QString& wording = QStringLiteral("en"),
                                                 Json board = boardJson()) {
    return std::make_unique<AssignDriverSheetState>(shown, DeliveryBoard::fromJson(board), std::move(onDuty),
                                                    wording);
}

// The delivery belongs to d2 in all three cases. In the last one d2 is off duty and its row takes
// no tap, so being the current driver gives no exemption. Not knowing the duty leaves the rows
// tappable, while knowing that nobody is on duty blocks them.
TEST(AssignDriverSheet, RowsFollowWhatIsKnownOfDuty) {
    const struct {
        const char* name;
        std::optional<QSet<QString>> onDuty;
        const char* note;
        const char* statuses[3];
        bool tappable[3];
    } cases[] = {
        {"unknown",
         std::nullopt,
         "Duty status unavailable. Refresh to check availability.",
         {"Duty status unavailable", "Duty status unavailable", "Duty status unavailable"},
         {true, true, true}},
        {"nobody",
         QSet<QString>{},
         "No driver on duty. You can mark this delivery done without one.",
         {"Off duty", "Off duty", "Off duty"},
         {false, false, false}},
        {"one",
         QSet<QString>{QStringLiteral("d1"), QStringLiteral("someone-else")},
         "",
         {"On duty · available", "Off duty", "Off duty"},
         {true, false, false}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const auto sheet = sheetFor(delivery("Ann", true), one.onDuty);
        EXPECT_EQ(sheet->dutyNote(), QString::fromUtf8(one.note));
        // This stops the test before the loop reads past a shorter list. It also shows that
        // "someone-else", on duty but not on the board, adds no row.
        ASSERT_EQ(sheet->rows().size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QVariantMap row = sheet->rows()[i].toMap();
            EXPECT_EQ(row.value("status").toString(), QString::fromUtf8(one.statuses[i])) << i;
            EXPECT_EQ(row.value("tappable").toBool(), one.tappable[i]) << i;
            // The palette by board position.
            EXPECT_EQ(row.value("colour").value<QColor>().rgba(), driverColour(i)) << i;
        }
    }
}

// Covers the texts that depend on the delivery and the board rather than on duty, so the duty set
// stays unknown throughout.
TEST(AssignDriverSheet, HeadingNotesAndTheCurrentDriver) {
    const auto sheet = sheetFor(delivery("Ann", true), std::nullopt);
    EXPECT_EQ(sheet->heading(), u"Give Ann to");
    // Returning drivers come first, in board order, then the prep prompts. Sam has at_shop true
    // and reads as ready; Ana has it false, so her 7 back_minutes are shown instead.
    EXPECT_EQ(sheet->noteLines(),
              (QStringList{QStringLiteral("Sam: At shop – ready"), QStringLiteral("Ana: back in about 7 min"),
                           QStringLiteral("Order 12: Start cooking")}));
    EXPECT_EQ(sheet->suggestNote(),
              u"Suggested batches: confirm a driver below, or change with Give to a driver.");
    // The delivery's driver is d2, so row 1 is marked as current and row 0 is not.
    EXPECT_FALSE(sheet->rows()[0].toMap().value("current").toBool());
    EXPECT_TRUE(sheet->rows()[1].toMap().value("current").toBool());
    EXPECT_TRUE(sheet->takeBackShown());

    // With neither a name nor a driver, the heading falls back to "this delivery" and there is
    // nobody to take it back from.
    EXPECT_EQ(sheetFor(delivery("", false), std::nullopt)->heading(), u"Give this delivery to");
    EXPECT_FALSE(sheetFor(delivery("", false), std::nullopt)->takeBackShown());

    // Automatic assignment says nothing about suggestions, whatever the mode text.
    Json automatic = boardJson();
    // Nothing but the mode differs from the sheet above, so the empty note can come from no other
    // change.
    automatic["assignment"] = "auto";
    EXPECT_EQ(sheetFor(delivery("Ann", true), std::nullopt, QStringLiteral("en"), automatic)->suggestNote(),
              u"");

    // The board's 7 and 12 turn into Persian digits, while the name "Ana" and the label "Start
    // cooking" stay as the board sent them. value() gives an empty string for a missing line, so a
    // short list fails the comparison instead of reading out of range.
    const auto persian = sheetFor(delivery("Ann", true), std::nullopt, QStringLiteral("faDigits"));
    EXPECT_EQ(persian->noteLines().value(1),
              QStringLiteral("Ana: حدود ۷ دقیقهٔ دیگر برمی‌گردد"));
    EXPECT_EQ(persian->noteLines().value(2), QStringLiteral("سفارش ۱۲: Start cooking"));
}

// In `answer`, no value means that no signal is sent, while "" means a signal with an empty id,
// which takes the delivery back from its driver. Taking back works even with nobody on duty, but
// not when the delivery has no driver. An id that is not on the board is ignored even while duty
// is unknown.
TEST(AssignDriverSheet, OnlyTappableRowsAndTakingItBackAnswer) {
    const struct {
        const char* name;
        bool withDriver;
        std::optional<QSet<QString>> onDuty;
        const char* choice;
        std::optional<const char*> answer;
    } cases[] = {
        {"the current driver again", true, std::nullopt, "d2", "d2"},
        {"an off-duty driver", true, QSet<QString>{QStringLiteral("d1")}, "d3", std::nullopt},
        {"an on-duty driver", true, QSet<QString>{QStringLiteral("d1")}, "d1", "d1"},
        {"nobody while it has a driver", true, QSet<QString>{}, "", ""},
        {"nobody without a driver", false, std::nullopt, "", std::nullopt},
        {"a driver not on the board", false, std::nullopt, "d9", std::nullopt},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const auto sheet = sheetFor(delivery("Ann", one.withDriver), one.onDuty);
        // The spy has to exist before choose() runs, since it records just the signals sent after
        // it is connected.
        QSignalSpy chosen(sheet.get(), &AssignDriverSheetState::chosen);
        sheet->choose(QString::fromLatin1(one.choice));
        // Ends the case here on a wrong count, because the next check reads the first signal's
        // argument.
        ASSERT_EQ(chosen.size(), one.answer ? 1 : 0);
        if (one.answer) {
            EXPECT_EQ(chosen[0][0].toString(), QString::fromLatin1(*one.answer));
        }
    }
}

class AssignDriverSheetView : public SheetViewTest {
protected:
    QQuickItem* showSheet(AssignDriverSheetState& sheet, Look look = {}) {
        return show(QStringLiteral("AssignDriverSheet { objectName: \"view\"; width: parent.width; sheet: "
                                   "theSheet; hubSheet: closer }\n"
                                   "Item { id: closer; objectName: \"closer\"; visible: false; property var "
                                   "result: \"unset\"; property int closes: 0\n"
                                   "  function close(value) { result = value; closes += 1 } }"),
                    look, {{QStringLiteral("theSheet"), QVariant::fromValue<QObject*>(&sheet)}});
    }
    QVariant closedWith() { return item(QStringLiteral("closer"))->property("result"); }
    int closes() { return item(QStringLiteral("closer"))->property("closes").toInt(); }
};

// d2 is the current driver but off duty, and d1 is on duty but not current, so the two marks are
// seen to be independent. With someone on duty the duty note is hidden.
TEST_F(AssignDriverSheetView, ATapClosesTheSheetWithTheDriverAndOffDutyRowsTakeNoTap) {
    const auto sheet = sheetFor(delivery("Ann", true), QSet<QString>{QStringLiteral("d1")});
    ASSERT_TRUE(showSheet(*sheet));
    EXPECT_EQ(textOf(QStringLiteral("assign-heading")), u"Give Ann to");
    EXPECT_EQ(textOf(QStringLiteral("assign-status-d1")), u"On duty · available");
    EXPECT_TRUE(shownNow(QStringLiteral("assign-current-d2")));
    EXPECT_FALSE(shownNow(QStringLiteral("assign-current-d1")));
    EXPECT_FALSE(shownNow(QStringLiteral("assign-duty-note")));

    // press() succeeds on the off-duty row too, so the unchanged count is what proves that the tap
    // did nothing.
    ASSERT_TRUE(press(QStringLiteral("assign-to-d3")));
    EXPECT_EQ(closes(), 0);
    ASSERT_TRUE(press(QStringLiteral("assign-to-d1")));
    EXPECT_EQ(closes(), 1);
    EXPECT_EQ(closedWith().toString(), u"d1");
    // The empty id arrives as a second close, so the count goes from 1 to 2 and the value from
    // "d1" to "".
    ASSERT_TRUE(press(QStringLiteral("assign-to-none")));
    EXPECT_EQ(closes(), 2);
    EXPECT_EQ(closedWith().toString(), u"");
}

// The duty set is empty rather than unknown, so the note shows and d1's row refuses the tap.
TEST_F(AssignDriverSheetView, WithoutADriverThereIsNothingToTakeBack) {
    const auto sheet = sheetFor(delivery("", false), QSet<QString>{});
    ASSERT_TRUE(showSheet(*sheet));
    EXPECT_FALSE(shownNow(QStringLiteral("assign-to-none")));
    EXPECT_EQ(textOf(QStringLiteral("assign-duty-note")),
              u"No driver on duty. You can mark this delivery done without one.");
    ASSERT_TRUE(press(QStringLiteral("assign-to-d1")));
    EXPECT_EQ(closes(), 0);
}

TEST_F(AssignDriverSheetView, LightDarkAndPersianLooks) {
    for (const SheetLook& shown : kSheetLooks) {
        SCOPED_TRACE(shown.name);
        const auto sheet = sheetFor(delivery("Ann", true), QSet<QString>{QStringLiteral("d1")},
                                    QString::fromLatin1(shown.wording));
        ASSERT_TRUE(showSheet(*sheet, shown.look));
        savePicture(QStringLiteral("assign-driver-sheet-") + QString::fromLatin1(shown.name));
        // The view goes before `sheet` is destroyed at the end of the pass, as the scene holds a
        // plain pointer to it.
        closeView();
    }
}

} // namespace
} // namespace brenvik::deliveries_testing
