/*
 * Fixes the exact wording that the phone assistant reads about orders and bookings: days, changes,
 * item lists, totals and the view of a record. The tests run on the fixture's diner, whose dish
 * names, prices and labels reappear in the expected sentences, so changing the fixture changes the
 * results here. Functions that look up rows are coroutines and go through runTask, while the
 * others are called directly. Two tests bring layouts of their own, for person fields and for a
 * salon's stylists.
 */
#include "harlune_apps/caller_tools/caller_texts.h"

#include "harlune_apps/caller_tools/tests/caller_fixture.h"

#include <gtest/gtest.h>

namespace harlune::testing::caller_texts_test {
namespace {

using platform::testing::runTask;

const QString kOrders = QStringLiteral("orders");

class CallerTextsTest : public CallerDinerTest {
protected:
    // Refers into `data`, so the result must not be kept after `data` is replaced.
    const TableSpec& orders() { return data->tableOf(kOrders); }
};

// A date with a time after it is cut to its day, and text that is no date comes back as it was
// given. Clock times keep their leading zero.
TEST_F(CallerTextsTest, ShortDaysAndClockTimes) {
    EXPECT_EQ(shortDay(QStringLiteral("2025-03-07")), QStringLiteral("Fri 7 Mar"));
    EXPECT_EQ(shortDay(QStringLiteral("2026-12-20T18:05:00")), QStringLiteral("Sun 20 Dec"));
    EXPECT_EQ(shortDay(QStringLiteral("next Friday")), QStringLiteral("next Friday"));
    EXPECT_EQ(clockText(QDateTime(QDate(2026, 1, 1), QTime(7, 5), QTimeZone::utc())),
              QStringLiteral("07:05"));
}

// The old value is named only where the case expects it: a time reads "from 18:30 to 19:00", while
// a note or an item list gives just the new value. "Your time (today)" is shortened to "the time",
// and a field that the table doesn't have, like "colour", goes by its id.
TEST_F(CallerTextsTest, ChangesAreNamedByTheirLabels) {
    const Json before = {{"pickup", "18:30"}, {"items", Json::array({Json{{"id", soup}, {"qty", 1}}})}};
    // At 81 letters the note is too long to be quoted, so only the fact that it changed is told.
    const std::string longNote(81, 'x');
    struct Case {
        const char* field;
        Json after;
        const char* phrase;
    };
    for (const Case& c : std::vector<Case>{
             {"pickup", {{"pickup", "19:00"}}, "the time from 18:30 to 19:00"},
             {"note", {{"note", "Ring twice"}}, "the note to \"Ring twice\""},
             {"note", {{"note", longNote}}, "the note"},
             {"items",
              {{"items", Json::array({Json{{"id", soup}, {"qty", 2}}, Json{{"id", chips}}})}},
              "the items to 2 Soup and 1 Chips"},
             {"items", {{"items", Json::array()}}, "the items to "},
             {"colour", {{"colour", "red"}}, "the colour to \"red\""},
         }) {
        // Just the one field listed as changed is put into words, although `after` also lacks the
        // other keys of `before`.
        const QString made =
            runTask(changesMade(*data, kOrders, before, c.after, {QString::fromUtf8(c.field)}));
        EXPECT_EQ(made, QString::fromUtf8(c.phrase)) << c.field;
    }
    // For a change still to be made, the label keeps its "(today)", unlike in changesMade above.
    EXPECT_EQ(plannedChange(orders(), QStringLiteral("pickup"), "19:00"),
              QStringLiteral("the time (today) to 19:00"));
    // The weekday is added to the date so that it can be checked with the caller by ear.
    EXPECT_EQ(plannedChange(data->tableOf(QStringLiteral("bookings")), QStringLiteral("day"), "2026-12-05"),
              QStringLiteral("the day to Saturday 2026-12-05"));
}

TEST_F(CallerTextsTest, ItemListsReadAsCountedNames) {
    struct Case {
        Json items;
        const char* text;
    };
    // An entry without "qty" counts as one, and an id with no dish behind it, here 999, reads as
    // "1 item" so that the count isn't lost. Entries that are not objects are left out, and a
    // value that is no list gives empty text.
    for (const Case& c : std::vector<Case>{
             {Json::array({Json{{"id", soup}, {"qty", 2}}}), "2 Soup"},
             {Json::array(
                  {Json{{"id", soup}, {"qty", 2}}, Json{{"id", chips}, {"qty", 1}}, Json{{"id", 999}}}),
              "2 Soup, 1 Chips and 1 item"},
             {Json::array({"Soup", 3}), ""},
             {Json("Soup"), ""},
         })
        EXPECT_EQ(runTask(itemsText(*data, *itemsField(orders()), c.items)), QString::fromUtf8(c.text));
}

TEST_F(CallerTextsTest, TotalsMoveOnlyByHalfAPennyOrMore) {
    const AppSpec& spec = data->spec();
    EXPECT_EQ(totalText(spec, 10, 10.004, true), QStringLiteral("\nThe total stays (£10)."));
    EXPECT_EQ(totalText(spec, 10, 10.004), QStringLiteral("\nThe total is unchanged (£10)."));
    EXPECT_EQ(totalText(spec, 10, 10.01, true),
              QStringLiteral(
                  "\nThe total would go from £10 to £10.01 (£0.01 more): tell the caller. It is paid when "
                  "they collect or receive it."));
    EXPECT_EQ(totalText(spec, 10, 12.5, true),
              QStringLiteral(
                  "\nThe total would go from £10 to £12.50 (£2.50 more): tell the caller. It is paid when "
                  "they collect or receive it."));
    EXPECT_EQ(
        totalText(spec, 10, 8),
        QStringLiteral("\nThe total was £10 and is now £8 (£2 less): tell the caller. It is paid when they "
                       "collect or receive it."));
}

TEST_F(CallerTextsTest, TheCardSentenceNeedsPaymentsOnAndAPayTable) {
    // Both changes go into the JSON before dataOf reads it. Index 1 is the orders table, so moving
    // the tables in kCallerDiner would put the total field on the wrong one.
    Json layout = Json::parse(kCallerDiner);
    layout["site"]["pay_online"] = "yes";
    layout["tables"][1]["fields"].push_back(
        {{"id", "total"}, {"label", "Total"}, {"type", "money"}, {"manager_only", true}});
    const AppData paying = dataOf(layout.dump().c_str());
    // The same totals as in the test before, now with the card sentence. The tool named in it is
    // "text_pay_" followed by the pay table's id, the form that payTool takes apart.
    EXPECT_EQ(
        totalText(paying.spec(), 10, 8),
        QStringLiteral("\nThe total was £10 and is now £8 (£2 less): tell the caller. It is paid when they "
                       "collect or receive it, or by card with a texted link (text_pay_orders)."));
}

TEST_F(CallerTextsTest, TheCallerViewLeavesOutWhoItIsFor) {
    const qint64 id = anOrder(12);
    const Json record = *runTask(data->row(kOrders, id, true));
    const QString view = runTask(callerView(*data, kOrders, record));
    // The stored order also has a name, phone, email, postcode, address and pickup time, and none
    // of them may appear. The layout has no total field: £4.50 is worked out from one soup at 4.5.
    EXPECT_EQ(view,
              QStringLiteral(
                  "Items: 1 × Soup · Type: Delivery · Note: Extra napkins · Status: New · Total: £4.50"));
    // The tag is put in front and the rest must stay identical, so the two forms can't drift
    // apart.
    const QString tagged = runTask(callerView(*data, kOrders, record, true));
    EXPECT_EQ(tagged, QStringLiteral("[id %1: for the tools only, never say it] ").arg(id) + view);

    // A booking shows its time and its manager-only status; never its name or phone.
    const qint64 booking = aBooking();
    const Json booked = *runTask(data->row(QStringLiteral("bookings"), booking, true));
    EXPECT_EQ(runTask(callerView(*data, QStringLiteral("bookings"), booked)),
              QStringLiteral(
                  "Table: Window · Day: Saturday 2026-12-05 · Time: 19:30 · Guests: 2 · Status: Booked"));
}

TEST_F(CallerTextsTest, ARecordWithNothingToShowKeepsItsIdTagged) {
    // Built by hand and never stored, as the view is made from the JSON it is given. Both fields
    // say who the order is for, so nothing is left but the tag, which the tools need to find the
    // record again.
    const Json bare = {{"id", 7}, {"name", "Ann Baker"}, {"phone", kStoredPhone}};
    EXPECT_EQ(runTask(callerView(*data, kOrders, bare, true)), idTag(7));
}

TEST_F(CallerTextsTest, NameFieldsAreTheLabelAndPersonWords) {
    const AppSpec spec =
        AppSpec::fromJson(Json::parse(R"json({"name": "School", "tables": [{"id": "kids", "title": "Kids",
      "fields": [{"id": "child", "label": "Child", "type": "text"}, {"id": "who", "label": "Guardian", "type": "text"},
      {"id": "contact_phone", "label": "Contact", "type": "phone"}, {"id": "class", "label": "Class", "type": "text"}]}]})json"));
    // "who" is found through its label "Guardian", as its id says nothing of a person. "Contact"
    // is a phone field and "Class" names no person, so both stay out.
    EXPECT_EQ(nameFields(*spec.table("kids")), (std::set<std::string>{"child", "who"}));
}

TEST_F(CallerTextsTest, TheLastHeardSentenceNamesTheStylist) {
    AppData salon = dataOf(R"json({"name": "Salon", "tables": [
      {"id": "stylists", "title": "Stylists", "fields": [{"id": "name", "label": "Name", "type": "text"}]},
      {"id": "appointments", "title": "Appointments", "access": "add", "fields": [
        {"id": "name", "label": "Name", "type": "text"}, {"id": "phone", "label": "Phone", "type": "phone"},
        {"id": "stylist", "label": "Stylist", "type": "link", "link": "stylists"},
        {"id": "day", "label": "Day", "type": "date"}, {"id": "time", "label": "Time", "type": "time"}]}]})json");
    store(QStringLiteral("stylists"), {{"name", "Anna"}});
    store(QStringLiteral("stylists"), {{"name", "Ben"}});
    AppData& s = salon;
    const QString table = QStringLiteral("appointments");
    struct Case {
        Json values;
        QStringList heard;
        Json stylist;
    };
    // The last sentence heard can overrule the stylist in the values: "Ben, not Anna" turns Anna
    // into Ben. An earlier sentence only fills a gap: "Ben please" followed by "at three" leaves a
    // given Anna alone, but supplies Ben when no stylist was given. With nothing heard, the field
    // stays unset.
    for (const Case& c : std::vector<Case>{
             {{{"stylist", "Anna"}}, {QStringLiteral("Ben, not Anna")}, "Ben"},
             {{{"stylist", "Anna"}}, {QStringLiteral("Ben please"), QStringLiteral("at three")}, "Anna"},
             {{{"time", "15:00"}}, {QStringLiteral("with Ben please"), QStringLiteral("at three")}, "Ben"},
             {{{"time", "15:00"}}, {}, nullptr},
         }) {
        const Json filled = runTask(fillResource(s, table, c.values, c.heard));
        // A missing key reads as null here, which is what the nullptr case expects.
        EXPECT_EQ(filled.value("stylist", Json()), c.stylist) << c.heard.join(u'|').toStdString();
    }
}

} // namespace
} // namespace harlune::testing::caller_texts_test
