// The order alerts form without a view: its choices and their wording, and the changed records it hands on.

#include "brenvik_app/src/cloud/business/orders/alerts/order_alerts_form.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

// The expected texts hold Persian letters and directional marks as UTF-8, so they are decoded as
// such; fromLatin1 would turn each byte into a character of its own and the comparisons would
// fail. The wording names further down are plain ASCII, so fromLatin1 does for them.
QString alertText(const char* text) {
    return QString::fromUtf8(text);
}

// Keeps the order of the choices, which the tests compare as well. An item without a numeric
// "value" becomes 0 instead of being dropped, so it shows up as a wrong entry and not as a shorter
// list.
QList<qint64> alertValues(const QVariantList& items) {
    QList<qint64> values;
    for (const QVariant& item : items)
        values.append(item.toMap().value(QStringLiteral("value")).toLongLong());
    return values;
}

// Labels come out in the same order as alertValues gives the values, so index 1 here names the
// choice at index 1 there.
QStringList alertLabels(const QVariantList& items) {
    QStringList labels;
    for (const QVariant& item : items)
        labels.append(item.toMap().value(QStringLiteral("label")).toString());
    return labels;
}

// A form over `alerts` that keeps every record it hands on.
struct HandingAlertsForm {
    // The handler is set last, so anything handed on while the form is being filled is not
    // recorded. It captures `this`, so the object has to stay where it was built: a copy or move
    // would leave the handler writing to the old one.
    explicit HandingAlertsForm(const OrderAlerts& alerts, bool detailed = true) {
        form.setDetailed(detailed);
        form.setAlerts(alerts);
        form.setHandler([this](const OrderAlerts& changed) { handed.push_back(changed); });
    }
    OrderAlertsFormState form;
    std::vector<OrderAlerts> handed;
};

// Sets fields that the controls tested below do not touch, such as the 9 and 7 minutes, so that
// comparing whole records also covers what a change has to carry along.
OrderAlerts alertsWithFacts() {
    OrderAlerts alerts;
    alerts.callsAvailable = true;
    alerts.platformAcceptMinutes = 9;
    alerts.acceptMinutes = 7;
    alerts.numbers = {QStringLiteral("+447700900123")};
    return alerts;
}

// A current value that is already offered leaves the list alone, and another is inserted in
// ascending order: 45 lands between 30 and 60, 900 at the end. There is no range check, so even -5
// is offered, in front of 60.
TEST(OrderAlertsChoices, TheCurrentValueJoinsTheOfferedOnesOnceInOrder) {
    const struct {
        QList<qint64> offered;
        qint64 current;
        QList<qint64> choices;
    } cases[] = {
        {{30, 60, 90, 120, 180, 300}, 60, {30, 60, 90, 120, 180, 300}},
        {{30, 60, 90, 120, 180, 300}, 45, {30, 45, 60, 90, 120, 180, 300}},
        {{30, 60, 90, 120, 180, 300}, 900, {30, 60, 90, 120, 180, 300, 900}},
        {{60, 120, 360}, 90, {60, 90, 120, 360}},
        {{60, 120}, -5, {-5, 60, 120}},
    };
    for (const auto& one : cases)
        EXPECT_EQ(choicesWithCurrent(one.offered, one.current), one.choices) << one.current;
}

// Booking times become hours when they divide evenly by 60 and are not turned into days: 10080 /
// 60 gives 168 hours, while 90 stays in minutes. Reminders stay in seconds below 60 and then
// become minutes with at most two decimals, so 100 / 60 reads 1.67 and 300 / 60 reads 5. "fa"
// keeps Latin digits and "faDigits" changes digits and decimal sign; both wrap the number in
// U+2066 and U+2069 so that it reads left to right inside Persian text.
TEST(OrderAlertsChoices, LabelsReadInTheUnitsOfTheirChoiceAndWording) {
    const struct {
        // The three label functions share this signature, which lets one table drive them all.
        QString (*label)(qint64, const QString&);
        qint64 value;
        const char* wording;
        const char* text;
    } cases[] = {
        {bookingMinutesLabel, 60, "en", "1 hour"},
        {bookingMinutesLabel, 120, "en", "2 hours"},
        {bookingMinutesLabel, 1440, "en", "24 hours"},
        {bookingMinutesLabel, 10080, "en", "168 hours"},
        {bookingMinutesLabel, 90, "en", "90 minutes"},
        {bookingMinutesLabel, 60, "fa", "\u20661\u2069 ساعت"},
        {bookingMinutesLabel, 1440, "faDigits", "\u2066۲۴\u2069 ساعت"},
        {bookingMinutesLabel, 90, "fa", "\u206690\u2069 دقیقه"},
        {remindLabel, 30, "en", "30 s"},
        {remindLabel, 45, "en", "45 s"},
        {remindLabel, 59, "en", "59 s"},
        {remindLabel, 60, "en", "1 min"},
        {remindLabel, 90, "en", "1.5 min"},
        {remindLabel, 100, "en", "1.67 min"},
        {remindLabel, 300, "en", "5 min"},
        {remindLabel, 45, "fa", "\u206645\u2069 ثانیه"},
        {remindLabel, 90, "faDigits", "\u2066۱٫۵\u2069 دقیقه"},
        {callMinutesLabel, 1, "en", "1 min"},
        {callMinutesLabel, 15, "en", "15 min"},
        {callMinutesLabel, 15, "faDigits", "\u2066۱۵\u2069 دقیقه"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(one.label(one.value, QString::fromLatin1(one.wording)), alertText(one.text))
            << one.value << " " << one.wording;
}

TEST(OrderAlertsFormState, ChoicesOfferTheRecordsOwnValuesInPlace) {
    OrderAlerts alerts;
    // None of these three values is among the usual choices, so each list has to grow by one entry
    // to show what the record holds.
    alerts.remindAfterSeconds = 45;
    alerts.bookingApprovalMinutes = 90;
    alerts.callAfterMinutes = 20;
    OrderAlertsFormState form;
    // No wording is set on this form, so the English labels below also pin the default.
    form.setAlerts(alerts);
    EXPECT_EQ(alertValues(form.remindChoices()), (QList<qint64>{30, 45, 60, 90, 120, 180, 300}));
    EXPECT_EQ(alertLabels(form.remindChoices()).at(1), QStringLiteral("45 s"));
    EXPECT_EQ(alertValues(form.bookingChoices()),
              (QList<qint64>{60, 90, 120, 360, 720, 1440, 2880, 4320, 10080}));
    EXPECT_EQ(
        alertLabels(form.bookingChoices()).mid(0, 3),
        (QStringList{QStringLiteral("1 hour"), QStringLiteral("90 minutes"), QStringLiteral("2 hours")}));
    const QList<qint64> calls = alertValues(form.callMinutesChoices());
    // The minutes 1 to 15 plus the record's 20 make 16 entries. The assertion stops the test on
    // another size, because at(14) and back() would otherwise read an index that may not exist.
    ASSERT_EQ(calls.size(), 16);
    EXPECT_EQ(calls.front(), 1);
    EXPECT_EQ(calls.at(14), 15);
    EXPECT_EQ(calls.back(), 20);
}

// Each row changes the form through `act` and makes the same change to a plain copy through
// `expect`; the two records must then be equal, so a setter that also disturbs another field
// fails.
TEST(OrderAlertsFormState, EachControlHandsOnACopyChangingOnlyItsSetting) {
    const OrderAlerts start = alertsWithFacts();
    const struct {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so a row cannot depend on
        // anything outside its own arguments.
        void (*act)(OrderAlertsFormState&);
        void (*expect)(OrderAlerts&);
    } cases[] = {
        {"ring", [](OrderAlertsFormState& f) { f.setRing(false); }, [](OrderAlerts& a) { a.ring = false; }},
        {"approval", [](OrderAlertsFormState& f) { f.setBookingApproval(true); },
         [](OrderAlerts& a) { a.bookingRequiresApproval = true; }},
        {"approval minutes", [](OrderAlertsFormState& f) { f.setBookingMinutes(2880); },
         [](OrderAlerts& a) { a.bookingApprovalMinutes = 2880; }},
        {"remind", [](OrderAlertsFormState& f) { f.setRemind(180); },
         [](OrderAlerts& a) { a.remindAfterSeconds = 180; }},
        {"call", [](OrderAlertsFormState& f) { f.setPhoneCall(false); },
         [](OrderAlerts& a) { a.phoneCall = false; }},
        {"call minutes", [](OrderAlertsFormState& f) { f.setCallMinutes(12); },
         [](OrderAlerts& a) { a.callAfterMinutes = 12; }},
        // The numbers become exactly three, the others as they were.
        {"second number", [](OrderAlertsFormState& f) { f.setNumber(1, QStringLiteral("07700 900456")); },
         [](OrderAlerts& a) {
             // The typed number keeps its inner space and its national form: the form does not
             // tidy what it is given.
             a.numbers = {QStringLiteral("+447700900123"), QStringLiteral("07700 900456"), QString()};
         }},
        {"first number", [](OrderAlertsFormState& f) { f.setNumber(0, QString()); },
         [](OrderAlerts& a) {
             // An emptied number stays as an empty entry instead of being removed, so the slots
             // after it keep their index.
             a.numbers = {QString(), QString(), QString()};
         }},
    };
    for (const auto& one : cases) {
        // A new form for each row, because the handed records pile up and the next check expects
        // exactly one.
        HandingAlertsForm handing(start);
        one.act(handing.form);
        ASSERT_EQ(handing.handed.size(), 1u) << one.name;
        OrderAlerts expected = start;
        one.expect(expected);
        EXPECT_EQ(handing.handed[0], expected) << one.name;
        // The form shows what its owner gives back, not its own guess.
        EXPECT_EQ(handing.form.alerts(), start) << one.name;
    }
}

TEST(OrderAlertsFormState, AReadOnlyFormOrOneWithoutARecordHandsNothingOn) {
    HandingAlertsForm readOnly(alertsWithFacts());
    // Editing is switched off after the record is in place, so the setters below are refused for
    // that reason and not for want of a record.
    readOnly.form.setEditable(false);
    readOnly.form.setRing(false);
    readOnly.form.setRemind(30);
    readOnly.form.setNumber(0, QStringLiteral("1"));
    EXPECT_TRUE(readOnly.handed.empty());
    // It still shows the record.
    EXPECT_TRUE(readOnly.form.ring());
    EXPECT_EQ(readOnly.form.numbers().at(0), QStringLiteral("+447700900123"));

    // setAlerts is not called here, so there is no record to copy and change, even though the form
    // has a handler.
    OrderAlertsFormState empty;
    std::vector<OrderAlerts> handed;
    empty.setHandler([&](const OrderAlerts& changed) { handed.push_back(changed); });
    empty.setRing(false);
    EXPECT_TRUE(handed.empty());
    EXPECT_FALSE(empty.hasAlerts());

    HandingAlertsForm outside(alertsWithFacts());
    // Valid slots are 0 to 2. Index 3, just past the end, and -1 are ignored without growing the
    // list.
    outside.form.setNumber(3, QStringLiteral("1"));
    outside.form.setNumber(-1, QStringLiteral("1"));
    EXPECT_TRUE(outside.handed.empty());
}

// The call is shown on when the record wants it and the service offers it; here the record's true
// is masked by callsAvailable being false.
TEST(OrderAlertsFormState, WithoutAlertCallsTheCallIsShownOffAndCannotBeTurnedOn) {
    OrderAlerts alerts;
    alerts.phoneCall = true;
    alerts.callsAvailable = false;
    HandingAlertsForm handing(alerts);
    EXPECT_FALSE(handing.form.callShown());
    // Both directions are tried: false would differ from the record's true, and true would turn on
    // a call that is shown off. Neither may reach the handler.
    handing.form.setPhoneCall(false);
    handing.form.setPhoneCall(true);
    EXPECT_TRUE(handing.handed.empty());
    EXPECT_EQ(handing.form.words().value(QStringLiteral("callLine")).toString(),
              QStringLiteral("Coming soon: a phone call when an order waits too long."));
    // The record's own choice goes back to the service unchanged.
    handing.form.setRing(false);
    ASSERT_EQ(handing.handed.size(), 1u);
    EXPECT_EQ(handing.handed[0].toJson()["phone_call"], true);

    // The same form takes a second record, so the shown state and the line must be worked out
    // again from it; the 4 set here is the 4 in the text.
    alerts.callsAvailable = true;
    alerts.callAfterMinutes = 4;
    handing.form.setAlerts(alerts);
    EXPECT_TRUE(handing.form.callShown());
    EXPECT_EQ(handing.form.words().value(QStringLiteral("callLine")).toString(),
              QStringLiteral("After 4 minutes, a short call to your alert numbers or restaurant phone. About "
                             "2–20p a call, added to your Brenvik charges."));
}

TEST(OrderAlertsFormWords, TheTimeToAnswerIsTheServicesMinutesInTheWording) {
    const struct {
        const char* wording;
        qint64 minutes;
        const char* text;
    } cases[] = {
        {"en", 5,
         "Orders must be accepted within 5 minutes. Missed orders are cancelled and the customer isn’t "
         "charged."},
        {"en", 12,
         "Orders must be accepted within 12 minutes. Missed orders are cancelled and the customer isn’t "
         "charged."},
        {"fa", 12,
         "سفارش\u200Cها باید ظرف \u206612\u2069 دقیقه پذیرفته شوند. سفارش\u200Cهای بی\u200Cپاسخ لغو "
         "می\u200Cشوند و از مشتری پولی گرفته نمی\u200Cشود."},
        {"faDigits", 12,
         "سفارش\u200Cها باید ظرف \u2066۱۲\u2069 دقیقه پذیرفته شوند. سفارش\u200Cهای بی\u200Cپاسخ لغو "
         "می\u200Cشوند و از مشتری پولی گرفته نمی\u200Cشود."},
    };
    for (const auto& one : cases) {
        OrderAlerts alerts;
        // The sentence takes its number from platformAcceptMinutes; acceptMinutes is left at its
        // default and plays no part in the expected text.
        alerts.platformAcceptMinutes = one.minutes;
        OrderAlertsFormState form;
        form.setWording(QString::fromLatin1(one.wording));
        form.setAlerts(alerts);
        EXPECT_EQ(form.words().value(QStringLiteral("timeToAnswer")).toString(), alertText(one.text))
            << one.wording << " " << one.minutes;
    }
}

TEST(OrderAlertsFormWords, EveryTextHasItsPersianTwinAndThePhoneHintStaysLatin) {
    OrderAlertsFormState english;
    english.setAlerts(alertsWithFacts());
    OrderAlertsFormState persian;
    // "faDigits" and not "fa", since "fa" keeps Latin digits and would fail the digit check below.
    persian.setWording(QStringLiteral("faDigits"));
    persian.setAlerts(alertsWithFacts());
    const QVariantMap en = english.words();
    const QVariantMap fa = persian.words();
    // The keys of a QVariantMap are sorted, so equal lists mean both wordings have the same set of
    // texts.
    EXPECT_EQ(en.keys(), fa.keys());
    for (const QString& key : en.keys()) {
        if (key == u"numberHint")
            continue;
        // A text left untranslated comes out the same in both maps and fails here, named by its
        // key.
        EXPECT_NE(en.value(key), fa.value(key)) << key.toStdString();
        // The pattern matches ASCII digits and not Persian ones, so a number put into a text
        // without conversion is caught, for instance the 9 minutes of the time to answer.
        EXPECT_FALSE(fa.value(key).toString().contains(QRegularExpression(QStringLiteral("[0-9]"))))
            << key.toStdString();
    }
    EXPECT_EQ(fa.value(QStringLiteral("numberHint")), QStringLiteral("07700 900123"));
}

} // namespace
} // namespace brenvik
