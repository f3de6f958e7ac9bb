#include "harlune_ui/ui/pages/lines/landline_codes.h"
#include "harlune_ui/ui/pages/lines/landline_dialog_model.h"

#include "harlune_ui/ui/pages/lines/line_form.h"
#include "harlune_ui/ui/pages/lines/tests/dialogs_fake_model.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::DialogsFakeModel;

TEST(LandlineCodes, ByPhoneAndTiming) {
    struct Case {
        ForwardFrom from;
        ForwardWhen when;
        const char* target;
        QStringList on;
        QStringList off;
    };
    const Case cases[] = {
        {ForwardFrom::landline,
         ForwardWhen::missed,
         "02071234567",
         {"*61*02071234567#", "*67*02071234567#"},
         {"#61#", "#67#"}},
        {ForwardFrom::landline,
         ForwardWhen::missed,
         "+44 20 7123 4567",
         {"*61*02071234567#", "*67*02071234567#"},
         {"#61#", "#67#"}},
        {ForwardFrom::landline, ForwardWhen::always, "+442071234567", {"*21*02071234567#"}, {"#21#"}},
        {ForwardFrom::landline, ForwardWhen::always, "0044 20 7123 4567", {"*21*02071234567#"}, {"#21#"}},
        {ForwardFrom::landline, ForwardWhen::always, "+1 415 555 0100", {"*21*0014155550100#"}, {"#21#"}},
        {ForwardFrom::mobile, ForwardWhen::missed, "02071234567", {"**004*+442071234567*11#"}, {"##002#"}},
        {ForwardFrom::mobile, ForwardWhen::missed, "+442071234567", {"**004*+442071234567*11#"}, {"##002#"}},
        {ForwardFrom::mobile, ForwardWhen::always, "0014155550100", {"**21*+14155550100*11#"}, {"##002#"}},
        {ForwardFrom::mobile, ForwardWhen::always, "", {"**21**11#"}, {"##002#"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forwardOnCodes(c.from, c.when, QString::fromUtf8(c.target)), c.on) << c.target;
        EXPECT_EQ(forwardOffCodes(c.from, c.when), c.off) << c.target;
    }
}

TEST(LandlineCodes, UkNumbersAreGrouped) {
    struct Case {
        const char* number;
        const char* shown;
    };
    const Case cases[] = {
        {"07700900123", "07700 900123"},
        {"+447700900123", "+44 7700 900123"},
        {"02071234567", "020 7123 4567"},
        {"+44 (20) 7123-4567", "+44 20 7123 4567"},
        {"  +1 415 555 0100 ", "+1 415 555 0100"},
        {"0770090012", "0770090012"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatUkNumber(QString::fromUtf8(c.number)), QString::fromUtf8(c.shown)) << c.number;
}

TEST(LandlineCodes, TargetNames) {
    EXPECT_EQ(forwardTargetName(Json{{"label", "Shop"}, {"number", "+447700900123"}}),
              QStringLiteral("Shop · +44 7700 900123"));
    // A label that only repeats the number says nothing more.
    EXPECT_EQ(forwardTargetName(Json{{"label", "+44 7700-900123"}, {"number", "+447700900123"}}),
              QStringLiteral("+44 7700 900123"));
    EXPECT_EQ(forwardTargetName(Json{{"label", nullptr}, {"number", "07700900123"}}),
              QStringLiteral("07700 900123"));
    const QList<Json> targets =
        forwardTargets({Json{{"id", 1}, {"number", " "}}, Json{{"id", 2}, {"number", 44}}, Json{{"id", 3}},
                        Json::array(), Json{{"id", 4}, {"number", "+1"}}});
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0]["id"], 2);
    EXPECT_EQ(targets[1]["id"], 4);
}

Json forwardLine(qint64 id, const char* number, Json config = Json::object()) {
    return Json{{"id", id}, {"label", "Line"}, {"number", number}, {"config", config.dump()}};
}

TEST(LandlineDialog, NoTargetOffersNothingToTurn) {
    DialogsFakeModel model;
    LandlineDialogModel dialog(&model, {Json{{"id", 1}, {"number", ""}}});
    EXPECT_FALSE(dialog.hasTargets());
    EXPECT_FALSE(dialog.target());
    dialog.setNumber(QStringLiteral("07700900123"));
    QCoro::waitFor(dialog.runTurn(true));
    EXPECT_TRUE(model.table.writes.isEmpty());
    EXPECT_TRUE(model.calls.isEmpty());
}

TEST(LandlineDialog, LineNamesShowWithoutDirectionControlsAndCut) {
    DialogsFakeModel model;
    const std::string huge(5000, 'x');
    LandlineDialogModel dialog(&model,
                               {Json{{"id", 1}, {"label", "\u202eShop\u202c"}, {"number", "+447700900123"}},
                                Json{{"id", 2}, {"label", huge}, {"number", "+447700900124"}}});
    const QVariantList items = dialog.targetItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toMap().value(QStringLiteral("label")).toString(),
              QString::fromUtf16(u"Shop \u00b7 +44 7700 900123"));
    const QString cut = items[1].toMap().value(QStringLiteral("label")).toString();
    EXPECT_LE(cut.size(), 81);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
}

TEST(LandlineDialog, TurnOnRecordsTheForwardingAndReopensWithIt) {
    DialogsFakeModel model;
    model.table.rows = {forwardLine(1, "+441110000001", Json{{"inbound", true}}),
                        forwardLine(2, "02071234567")};
    LandlineDialogModel dialog(&model, model.table.rows, PhonePlatform::other);
    EXPECT_TRUE(dialog.showTargets());
    EXPECT_EQ(dialog.target(), 1);
    EXPECT_FALSE(dialog.showActions());
    EXPECT_EQ(dialog.from(), QStringLiteral("mobile"));
    dialog.setNumber(QStringLiteral(" 01234 567890 "));
    EXPECT_TRUE(dialog.showActions());
    dialog.chooseFrom(QStringLiteral("landline"));
    dialog.chooseWhen(QStringLiteral("always"));
    dialog.chooseTarget(QVariant::fromValue<qint64>(2));
    EXPECT_EQ(dialog.onLine(), QStringLiteral("On: *21*02071234567#"));
    EXPECT_EQ(dialog.offLine(), QStringLiteral("Off: #21#"));
    EXPECT_EQ(dialog.instruction(), QStringLiteral("Dial the code on your landline handset."));
    QCoro::waitFor(dialog.runTurn(true));
    EXPECT_EQ(model.calls, QStringList({"copy=*21*02071234567#"}));
    EXPECT_EQ(model.table.writes, QStringList({"update lines 2"}));
    EXPECT_EQ(lineConfigMap(*model.table.row(2))["landline"],
              (Json{{"number", "01234 567890"}, {"kind", "landline"}, {"when", "always"}}));
    EXPECT_EQ(dialog.statusText(), QStringLiteral("Forwarding on"));

    LandlineDialogModel reopened(&model, model.table.rows, PhonePlatform::other);
    EXPECT_EQ(reopened.target(), 2);
    EXPECT_EQ(reopened.number(), QStringLiteral("01234 567890"));
    EXPECT_EQ(reopened.from(), QStringLiteral("landline"));
    EXPECT_EQ(reopened.when(), QStringLiteral("always"));
    EXPECT_EQ(reopened.statusText(), QStringLiteral("Forwarding on"));
    QCoro::waitFor(reopened.runTurn(false));
    EXPECT_FALSE(lineConfigMap(*model.table.row(2)).contains("landline"));
    EXPECT_EQ(reopened.statusText(), QStringLiteral("Forwarding off"));

    LandlineDialogModel after(&model, model.table.rows, PhonePlatform::other);
    EXPECT_EQ(after.target(), 1);
    EXPECT_EQ(after.statusText(), QString());
    EXPECT_TRUE(after.number().isEmpty());
    // The other line's own config was left as it was.
    EXPECT_EQ(lineConfigMap(*model.table.row(1))["inbound"], true);
}

TEST(LandlineDialog, MobileCodesGoToThePhoneByPlatform) {
    DialogsFakeModel android;
    android.table.rows = {forwardLine(1, "07700900123")};
    LandlineDialogModel onAndroid(&android, android.table.rows, PhonePlatform::android);
    onAndroid.setNumber(QStringLiteral("07000000000"));
    EXPECT_EQ(onAndroid.instruction(), QStringLiteral("Tap, then press call."));
    QCoro::waitFor(onAndroid.runTurn(true));
    EXPECT_EQ(android.calls, QStringList({"openUrl=tel:%2A%2A004%2A%2B447700900123%2A11%23"}));

    DialogsFakeModel ios;
    ios.table.rows = {forwardLine(1, "07700900123")};
    LandlineDialogModel onIos(&ios, ios.table.rows, PhonePlatform::ios);
    QCoro::waitFor(onIos.runTurn(false));
    EXPECT_EQ(ios.calls, QStringList({"copy=##002#"}));
    EXPECT_EQ(ios.toasts,
              QStringList({QStringLiteral("Code copied. Open Phone › Keypad, paste it and press call.")}));
}

TEST(LandlineDialog, JunkConfigReadsAsEmpty) {
    DialogsFakeModel model;
    model.table.rows = {
        Json{{"id", 1}, {"number", "+447700900123"}, {"config", "[junk"}},
        Json{{"id", 2}, {"number", "+447700900124"}, {"config", Json{{"landline", "yes"}}.dump()}}};
    LandlineDialogModel dialog(&model, model.table.rows, PhonePlatform::other);
    EXPECT_EQ(dialog.target(), 1);
    EXPECT_FALSE(dialog.forwarding());
    QCoro::waitFor(dialog.runTurn(true));
    EXPECT_TRUE(lineConfigMap(*model.table.row(1)).contains("landline"));
}

} // namespace
} // namespace harlune::ui
