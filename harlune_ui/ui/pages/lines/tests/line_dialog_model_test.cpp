#include "harlune_ui/ui/pages/lines/line_dialog_model.h"

#include "harlune_core/testing/twilio_fake.h"
#include "harlune_ui/ui/pages/lines/answer_picker.h"
#include "harlune_ui/ui/pages/lines/tests/dialogs_fake_model.h"
#include "harlune_ui/ui/pages/lines/tests/telnyx_fake.h"
#include "platform/json/json_fields.h"
#include "platform/testing/http_peer.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::DialogsFakeModel;

const QString modelSid = QStringLiteral("AC0123456789abcdef0123456789abcdef");

Json savedConfig(const DialogsFakeModel& model, qint64 id) {
    const Json* row = model.table.row(id);
    return row ? lineConfigMap(*row) : Json();
}

// Points the dialogs' account checks somewhere for one test.
struct CheckHosts {
    AccountCheckSettings before = accountCheckSettings();
    explicit CheckHosts(const QUrl& url, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        accountCheckSettings().twilioApi = url;
        accountCheckSettings().telnyxApi = url;
        accountCheckSettings().timeout = timeout;
    }
    ~CheckHosts() { accountCheckSettings() = before; }
};

Json savedTwilioRow(const QString& status = QStringLiteral("saved")) {
    const Json config{{"sid", platform::toStdString(modelSid)},
                      {"token", "saved-token"},
                      {"number", "+441234567890"},
                      {"inbound", true}};
    return Json{{"id", 3},
                {"provider", "twilio"},
                {"label", "Shop"},
                {"number", "+441234567890"},
                {"config", config.dump()},
                {"status", platform::toStdString(status)}};
}

TEST(LineDialogModel, NewLineStartsByWhereTheEngineRuns) {
    DialogsFakeModel model;
    LineDialogModel local(&model, std::nullopt);
    EXPECT_EQ(local.provider(), QStringLiteral("sip"));
    EXPECT_EQ(local.title(), QStringLiteral("Add phone line"));
    EXPECT_EQ(local.saveLabel(), QStringLiteral("Save line"));
    EXPECT_EQ(local.providers().size(), 4);
    EXPECT_EQ(local.transport(), QStringLiteral("tls"));
    EXPECT_TRUE(local.showAdvanced()); // the generic preset shows every setting
    model.hosted = true;
    LineDialogModel hosted(&model, std::nullopt);
    EXPECT_EQ(hosted.provider(), QStringLiteral("twilio"));
    EXPECT_EQ(hosted.providers().size(), 2);
    hosted.chooseProvider(QStringLiteral("sip")); // not offered on a hosted engine
    EXPECT_EQ(hosted.provider(), QStringLiteral("twilio"));
    hosted.chooseProvider(QStringLiteral("telnyx"));
    EXPECT_EQ(hosted.provider(), QStringLiteral("telnyx"));
    LineDialogModel edit(&model, savedTwilioRow());
    EXPECT_TRUE(edit.providers().isEmpty());
    EXPECT_EQ(edit.saveLabel(), QStringLiteral("Save changes"));
}

TEST(LineDialogModel, SecretsAreNeverLoadedAndAnEmptyOneKeepsTheSaved) {
    DialogsFakeModel model;
    model.table.rows = {savedTwilioRow(QStringLiteral("verified"))};
    LineDialogModel dialog(&model, savedTwilioRow(QStringLiteral("verified")));
    EXPECT_EQ(dialog.text(QStringLiteral("sid")), modelSid);
    EXPECT_FALSE(dialog.texts().contains(QStringLiteral("token")));
    const QVariantList fields = dialog.fields();
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[1].toMap()[QStringLiteral("hint")],
              QStringLiteral("Leave empty to keep the saved one."));
    EXPECT_EQ(fields[0].toMap()[QStringLiteral("hint")], QString());
    dialog.takeSecret(QStringLiteral("token"), QString());
    ASSERT_TRUE(QCoro::waitFor(dialog.runSave()));
    EXPECT_EQ(savedConfig(model, 3)["token"], "saved-token");
    EXPECT_EQ(savedConfig(model, 3)["inbound"], true);
    EXPECT_EQ(model.table.rows[0]["status"], "verified");
    EXPECT_TRUE(model.calls.contains(QStringLiteral("log=Changed phone line Shop +441234567890")));

    LineDialogModel again(&model, model.table.rows[0]);
    again.takeSecret(QStringLiteral("token"), QStringLiteral(" fresh "));
    ASSERT_TRUE(QCoro::waitFor(again.runSave()));
    EXPECT_EQ(savedConfig(model, 3)["token"], "fresh");
    for (const QString& call : model.calls + model.toasts)
        EXPECT_FALSE(call.contains(QLatin1String("fresh")) || call.contains(QLatin1String("saved-token")))
            << call.toStdString();
}

TEST(LineDialogModel, NumberRulesByProvider) {
    struct Case {
        const char* provider;
        const char* number;
        const char* problem; // empty: saved
    };
    const char* national =
        "Write the number with its country code, e.g. +44 7700 900123 (not starting with 0).";
    const char* notANumber = "That isn\u2019t a phone number. Type its digits, e.g. +44 7700 900123.";
    const Case cases[] = {
        {"telnyx", "07700 900123", national},
        {"telnyx", "+44 7700 900123", ""},
        {"telnyx", "0044 7700 900123", ""},
        {"telnyx", "", "Add the phone number."},
        {"telnyx", "hello", notANumber},
        {"telnyx", "+44 7700 9OO123", notANumber}, // letter O for zero
        {"telnyx", "+44 123", notANumber},         // six digits
        {"telnyx", "+", notANumber},
        {"telnyx", "+1 (415) 555-0100", ""},
        {"telnyx", "+44.20.7946.0958", ""},
        {"fxo", "01234 567890", ""},
        {"fxo", "  ", "Add the phone number."},
        {"fxo", "hello", notANumber},
        {"fxo", "1234567", ""}, // seven digits: the fewest a number has
        {"fxo", "123456", notANumber},
        {"fxo", "01234 567890 ext 2", notANumber},
        {"twilio", "07700 900123", national},
        {"twilio", "+447700900123", ""},
        {"twilio", "hello", notANumber},
    };
    for (const Case& c : cases) {
        DialogsFakeModel model;
        LineDialogModel dialog(&model, std::nullopt);
        dialog.chooseProvider(QString::fromUtf8(c.provider));
        dialog.setText(QStringLiteral("number"), QString::fromUtf8(c.number));
        dialog.setText(QStringLiteral("host"), QStringLiteral("192.168.1.40"));
        dialog.setText(QStringLiteral("sid"), modelSid);
        dialog.takeSecret(QStringLiteral("token"), QStringLiteral("tok"));
        const bool saved = QCoro::waitFor(dialog.runSave());
        EXPECT_EQ(saved, *c.problem == 0) << c.provider << " " << c.number;
        if (*c.problem) {
            EXPECT_EQ(dialog.message(), QString::fromUtf8(c.problem)) << c.provider << " " << c.number;
            EXPECT_EQ(dialog.messageTone(), QStringLiteral("bad"));
            EXPECT_TRUE(model.table.writes.isEmpty());
            EXPECT_FALSE(dialog.closed());
        } else {
            ASSERT_EQ(model.table.rows.size(), 1);
            EXPECT_EQ(model.table.rows[0]["provider"], c.provider);
            EXPECT_EQ(model.table.rows[0]["status"], "saved");
            EXPECT_EQ(model.table.rows[0]["number"],
                      platform::toStdString(cleanNumber(QString::fromUtf8(c.number))));
            EXPECT_TRUE(dialog.closed());
        }
    }
}

// A landline's gateway box is checked before its number; what is typed is saved trimmed.
TEST(LineDialogModel, GatewayAddressRulesStopTheSave) {
    struct Case {
        const char* host;
        const char* problem; // empty: saved
    };
    const char* wrong =
        "That isn\u2019t a gateway address. Use the box\u2019s IP address on your network, e.g. "
        "192.168.1.40, or its name.";
    const Case cases[] = {
        {"999.1.1", wrong},
        {"", "Add the gateway box\u2019s address, e.g. 192.168.1.40."},
        {"192.168.1.40:0", "The gateway\u2019s port should be between 1 and 65535, e.g. 192.168.1.40:5060."},
        {" 192.168.1.40:5062 ", ""},
        {"ht813.local", ""},
    };
    for (const Case& c : cases) {
        DialogsFakeModel model;
        LineDialogModel dialog(&model, std::nullopt);
        dialog.chooseProvider(QStringLiteral("fxo"));
        dialog.setText(QStringLiteral("host"), QString::fromUtf8(c.host));
        // A number that is wrong too: the gateway's problem comes first.
        dialog.setText(QStringLiteral("number"),
                       *c.problem ? QStringLiteral("hello") : QStringLiteral("01234 567890"));
        const bool saved = QCoro::waitFor(dialog.runSave());
        EXPECT_EQ(saved, *c.problem == 0) << c.host;
        if (*c.problem) {
            EXPECT_EQ(dialog.message(), QString::fromUtf8(c.problem)) << c.host;
            EXPECT_TRUE(model.table.writes.isEmpty()) << c.host;
        } else {
            ASSERT_EQ(model.table.rows.size(), 1) << c.host;
            EXPECT_EQ(savedConfig(model, model.table.rows[0]["id"].get<qint64>())["host"],
                      QString::fromUtf8(c.host).trimmed().toStdString());
        }
    }
}

// The own-number form reads the number as typed too, for its check and its test.
TEST(LineDialogModel, SipNumberThatIsNotANumberIsSaidSo) {
    DialogsFakeModel model;
    LineDialogModel dialog(&model, std::nullopt);
    dialog.setText(QStringLiteral("number"), QStringLiteral("hello"));
    dialog.setText(QStringLiteral("domain"), QStringLiteral("sip.example.com"));
    dialog.setText(QStringLiteral("username"), QStringLiteral("alice"));
    dialog.takeSecret(QStringLiteral("password"), QStringLiteral("pw"));
    const QString notANumber =
        QString::fromUtf16(u"That isn\u2019t a phone number. Type its digits, e.g. +44 7700 900123.");
    EXPECT_FALSE(QCoro::waitFor(dialog.runSave()));
    EXPECT_EQ(dialog.message(), notANumber);
    QCoro::waitFor(dialog.runTest());
    EXPECT_EQ(dialog.message(), notANumber);
    EXPECT_FALSE(model.calls.contains(QStringLiteral("testSipLine")));
    dialog.setText(QStringLiteral("number"), QString());
    EXPECT_FALSE(QCoro::waitFor(dialog.runSave()));
    EXPECT_EQ(dialog.message(), QStringLiteral("Add your phone number."));
    EXPECT_TRUE(model.table.writes.isEmpty());
}

TEST(LineDialogModel, TwilioProblemStopsTheSave) {
    DialogsFakeModel model;
    LineDialogModel dialog(&model, std::nullopt);
    dialog.chooseProvider(QStringLiteral("twilio"));
    dialog.setText(QStringLiteral("sid"), QStringLiteral("SK0123456789abcdef0123456789abcdef"));
    dialog.setText(QStringLiteral("number"), QStringLiteral("+447700900123"));
    EXPECT_FALSE(QCoro::waitFor(dialog.runSave()));
    EXPECT_TRUE(dialog.message().startsWith(QString::fromUtf16(u"That\u2019s an API key SID.")));
    EXPECT_TRUE(model.table.writes.isEmpty());
}

TEST(LineDialogModel, CheckWithOneNumberFillsItInWithoutChips) {
    harlune::testing::TwilioFake twilio(modelSid, modelSid, QStringLiteral("tok"));
    twilio.addNumber(QStringLiteral("+441234567890"), {}, QStringLiteral("POST"));
    CheckHosts hosts(twilio.url());
    DialogsFakeModel model;
    LineDialogModel dialog(&model, std::nullopt);
    dialog.chooseProvider(QStringLiteral("twilio"));
    dialog.setText(QStringLiteral("sid"), modelSid);
    dialog.takeSecret(QStringLiteral("token"), QStringLiteral("tok"));
    QCoro::waitFor(dialog.runCheck());
    EXPECT_TRUE(dialog.accountOk());
    EXPECT_FALSE(dialog.checking());
    EXPECT_EQ(dialog.text(QStringLiteral("number")), QStringLiteral("+441234567890"));
    EXPECT_TRUE(dialog.numberChips().isEmpty());
    EXPECT_EQ(dialog.messageTone(), QStringLiteral("good"));
    ASSERT_TRUE(QCoro::waitFor(dialog.runSave()));
    EXPECT_EQ(model.table.rows[0]["status"], "verified");
    EXPECT_EQ(model.table.rows[0]["label"], "Twilio");
}

TEST(LineDialogModel, CheckWithTwoNumbersOffersChipsAndRefusesOthers) {
    harlune::testing::TwilioFake twilio(modelSid, modelSid, QStringLiteral("tok"));
    twilio.addNumber(QStringLiteral("+441234567890"), {}, QStringLiteral("POST"));
    twilio.addNumber(QStringLiteral("+447700900123"), {}, QStringLiteral("POST"));
    CheckHosts hosts(twilio.url());
    DialogsFakeModel model;
    LineDialogModel dialog(&model, std::nullopt);
    dialog.chooseProvider(QStringLiteral("twilio"));
    dialog.setText(QStringLiteral("sid"), modelSid);
    dialog.setText(QStringLiteral("number"), QStringLiteral("+15550001111"));
    dialog.takeSecret(QStringLiteral("token"), QStringLiteral("tok"));
    QCoro::waitFor(dialog.runCheck());
    ASSERT_EQ(dialog.numberChips().size(), 2);
    EXPECT_FALSE(dialog.numberChips()[0].toMap()[QStringLiteral("selected")].toBool());
    EXPECT_FALSE(QCoro::waitFor(dialog.runSave()));
    EXPECT_EQ(dialog.message(),
              QString::fromUtf16(u"That number isn\u2019t in this Twilio account. Pick one of: "
                                 u"+441234567890, +447700900123"));
    EXPECT_EQ(dialog.messageTone(), QStringLiteral("bad"));
    dialog.pickNumber(QStringLiteral("+447700900123"));
    EXPECT_TRUE(dialog.numberChips()[1].toMap()[QStringLiteral("selected")].toBool());
    EXPECT_TRUE(QCoro::waitFor(dialog.runSave()));
    // Choosing another provider forgets the account's numbers.
    LineDialogModel other(&model, std::nullopt);
    other.chooseProvider(QStringLiteral("twilio"));
    other.setText(QStringLiteral("sid"), modelSid);
    other.takeSecret(QStringLiteral("token"), QStringLiteral("tok"));
    QCoro::waitFor(other.runCheck());
    other.chooseProvider(QStringLiteral("telnyx"));
    EXPECT_FALSE(other.accountOk());
    EXPECT_TRUE(other.numbers().isEmpty());
    EXPECT_TRUE(other.message().isEmpty());
}

TEST(LineDialogModel, ProviderWordsShowWithoutDirectionControls) {
    platform::testing::HttpPeer peer;
    peer.then(platform::testing::HttpPeer::json(Json{{"message", "Authenticate \u202eterces\u202c"}}, 401));
    peer.then(platform::testing::HttpPeer::json(
        Json{{"incoming_phone_numbers", Json::array({Json{{"phone_number", "+441234567890\u2067"}},
                                                     Json{{"phone_number", "+447700900123"}}})}}));
    CheckHosts hosts(QUrl(peer.url()));
    DialogsFakeModel model;
    LineDialogModel dialog(&model, std::nullopt);
    dialog.chooseProvider(QStringLiteral("twilio"));
    dialog.setText(QStringLiteral("sid"), modelSid);
    dialog.takeSecret(QStringLiteral("token"), QStringLiteral("tok"));
    QCoro::waitFor(dialog.runCheck());
    EXPECT_TRUE(dialog.message().startsWith(
        QString::fromUtf16(u"Twilio didn\u2019t accept these details (Authenticate terces).")))
        << dialog.message().toStdString();
    QCoro::waitFor(dialog.runCheck());
    ASSERT_EQ(dialog.numberChips().size(), 2);
    const QVariantMap chip = dialog.numberChips()[0].toMap();
    EXPECT_EQ(chip.value(QStringLiteral("label")).toString(), QStringLiteral("+441234567890"));
    // Picking it puts the number as the account has it.
    EXPECT_EQ(chip.value(QStringLiteral("number")).toString(), QString::fromUtf16(u"+441234567890\u2067"));
}

TEST(LineDialogModel, TelnyxCheckFillsTheNumberButOffersNoChips) {
    testing::TelnyxFake telnyx(QStringLiteral("KEY"));
    telnyx.numbers = {QStringLiteral("+15551230001"), QStringLiteral("+15551230002")};
    CheckHosts hosts(telnyx.url());
    DialogsFakeModel model;
    LineDialogModel dialog(&model, std::nullopt);
    dialog.chooseProvider(QStringLiteral("telnyx"));
    dialog.takeSecret(QStringLiteral("apiKey"), QStringLiteral("KEY"));
    QCoro::waitFor(dialog.runCheck());
    EXPECT_TRUE(dialog.accountOk());
    EXPECT_EQ(dialog.text(QStringLiteral("number")), QStringLiteral("+15551230001"));
    EXPECT_TRUE(dialog.numberChips().isEmpty());
    EXPECT_EQ(dialog.message(), QStringLiteral("Account verified. Numbers: +15551230001, +15551230002"));
}

TEST(LineDialogModel, ASilentProviderEndsTheCheckWithCouldNotReach) {
    platform::testing::HttpPeer peer;
    peer.then(peer.hold());
    CheckHosts hosts(QUrl(peer.url()), std::chrono::milliseconds(300));
    DialogsFakeModel model;
    LineDialogModel dialog(&model, std::nullopt);
    dialog.chooseProvider(QStringLiteral("telnyx"));
    dialog.takeSecret(QStringLiteral("apiKey"), QStringLiteral("KEY"));
    dialog.check();
    EXPECT_TRUE(dialog.checking());
    EXPECT_EQ(dialog.checkLabel(), QString::fromUtf16(u"Checking\u2026"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.checking(); }, 5000));
    EXPECT_TRUE(dialog.message().startsWith(QStringLiteral("Could not reach the provider: ")));
    EXPECT_EQ(dialog.messageTone(), QStringLiteral("bad"));
    EXPECT_EQ(dialog.checkLabel(), QStringLiteral("Check account"));
}

Json savedSipRow() {
    const Json config{
        {"number", "+447700900123"}, {"preset", "sipgate_uk"},  {"domain", "sipgate.co.uk"}, {"port", 5060},
        {"transport", "tcp"},        {"username", "1234567e0"}, {"password", "pw"}};
    return Json{{"id", 5},
                {"provider", "sip"},
                {"label", "Office"},
                {"number", "+447700900123"},
                {"config", config.dump()},
                {"status", "saved"}};
}

TEST(LineDialogModel, SipNewLineSavesThenConnects) {
    DialogsFakeModel model;
    LineDialogModel dialog(&model, std::nullopt);
    dialog.usePreset(QStringLiteral("sipgate_uk"));
    EXPECT_EQ(dialog.text(QStringLiteral("domain")), QStringLiteral("sipgate.co.uk"));
    EXPECT_EQ(dialog.text(QStringLiteral("port")), QStringLiteral("5060"));
    EXPECT_EQ(dialog.transport(), QStringLiteral("tcp"));
    EXPECT_TRUE(dialog.showAdvancedButton());
    EXPECT_FALSE(dialog.showAdvanced());
    EXPECT_TRUE(dialog.presetTip().endsWith(
        QStringLiteral(" These are the usual settings: check them with your provider.")));
    dialog.setText(QStringLiteral("number"), QStringLiteral("+44 7700 900123"));
    dialog.setText(QStringLiteral("username"), QStringLiteral("1234567e0"));
    dialog.setText(QStringLiteral("port"), QString());
    // A new line has no saved password to fall back on.
    EXPECT_FALSE(QCoro::waitFor(dialog.runSave()));
    EXPECT_TRUE(model.table.writes.isEmpty());
    dialog.takeSecret(QStringLiteral("password"), QStringLiteral("pw"));
    ASSERT_TRUE(QCoro::waitFor(dialog.runSave()));
    const Json config = savedConfig(model, 7);
    EXPECT_FALSE(config.contains("port"));
    EXPECT_EQ(config["password"], "pw");
    EXPECT_EQ(config["preset"], "sipgate_uk");
    EXPECT_EQ(model.table.rows[0]["label"], "My number");
    EXPECT_EQ(model.calls, QStringList({"log=Added phone line My number +447700900123", "connectLine=7"}));
    EXPECT_EQ(model.toasts,
              QStringList({QString::fromUtf16(u"Connecting +447700900123 through your provider\u2026"),
                           QStringLiteral("Connected.")}));
}

TEST(LineDialogModel, SipEditShowsEverySettingAndKeepsThePassword) {
    DialogsFakeModel model;
    model.table.rows = {savedSipRow()};
    LineDialogModel dialog(&model, savedSipRow());
    EXPECT_TRUE(dialog.showAdvanced());
    EXPECT_FALSE(dialog.showAdvancedButton());
    EXPECT_EQ(dialog.text(QStringLiteral("port")), QStringLiteral("5060"));
    EXPECT_FALSE(dialog.texts().contains(QStringLiteral("password")));
    EXPECT_EQ(dialog.passwordHint(), QStringLiteral("Leave empty to keep the saved password."));
    dialog.setTransport(QStringLiteral("udp"));
    EXPECT_FALSE(dialog.connectionHint().isEmpty());
    ASSERT_TRUE(QCoro::waitFor(dialog.runSave()));
    EXPECT_EQ(savedConfig(model, 5)["password"], "pw");
    EXPECT_EQ(savedConfig(model, 5)["transport"], "udp");
    EXPECT_EQ(model.table.rows[0]["label"], "Office");
}

TEST(LineDialogModel, SipTestReportsTheEnginesAnswer) {
    DialogsFakeModel model;
    LineDialogModel dialog(&model, savedSipRow());
    dialog.setText(QStringLiteral("username"), QString());
    QCoro::waitFor(dialog.runTest());
    EXPECT_EQ(dialog.testOk(), false);
    EXPECT_EQ(dialog.message(), QStringLiteral("Add the SIP username your provider gave you."));
    EXPECT_FALSE(model.calls.contains(QStringLiteral("testSipLine")));
    dialog.setText(QStringLiteral("username"), QStringLiteral("1234567e0"));
    model.testAnswer = SipLineTest{false, QStringLiteral("Wrong password.")};
    QCoro::waitFor(dialog.runTest());
    EXPECT_EQ(dialog.testOk(), false);
    EXPECT_EQ(dialog.message(), QStringLiteral("Wrong password."));
    EXPECT_EQ(model.testedLine, 5);
    // The saved password stays with the engine: the view hands over an empty one.
    EXPECT_EQ(model.testedWith["password"], "");
    model.testAnswer = SipLineTest{true, QStringLiteral("Signed in.")};
    QCoro::waitFor(dialog.runTest());
    EXPECT_EQ(dialog.messageTone(), QStringLiteral("good"));
}

TEST(LineDialogModel, FailedWriteKeepsTheDialogOpen) {
    DialogsFakeModel model;
    model.table.failWith = QStringLiteral("The database is locked.");
    LineDialogModel dialog(&model, std::nullopt);
    dialog.chooseProvider(QStringLiteral("fxo"));
    dialog.setText(QStringLiteral("host"), QStringLiteral("192.168.1.40"));
    dialog.setText(QStringLiteral("number"), QStringLiteral("01234 567890"));
    QSignalSpy finished(&dialog, &LineDialogModel::finished);
    EXPECT_FALSE(QCoro::waitFor(dialog.runSave()));
    EXPECT_FALSE(dialog.closed());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(dialog.message(), QStringLiteral("The database is locked."));
    EXPECT_FALSE(model.calls.join(' ').contains(QLatin1String("log=")));
}

TEST(LineDialogModel, TurningAnsweringOffAsksTheEngine) {
    DialogsFakeModel model;
    model.table.rows = {savedTwilioRow()};
    LineDialogModel dialog(&model, savedTwilioRow());
    dialog.picker().choose(answerModeName(AnswerMode::off));
    ASSERT_TRUE(QCoro::waitFor(dialog.runSave()));
    EXPECT_TRUE(
        model.calls.contains(QStringLiteral("setLineAnswer=3 %1 20").arg(answerModeName(AnswerMode::off))))
        << model.calls.join(" | ").toStdString();
    EXPECT_EQ(savedConfig(model, 3)["answerMode"], platform::toStdString(answerModeName(AnswerMode::off)));
    EXPECT_TRUE(model.toasts.contains(QStringLiteral("Answering changed.")));
}

TEST(LineDialogModel, JunkRowsDoNotBreakTheDialog) {
    DialogsFakeModel model;
    const Json junk{{"id", "x"}, {"provider", 42}, {"label", nullptr}, {"config", "{oops"}};
    LineDialogModel dialog(&model, junk);
    EXPECT_TRUE(dialog.fields().isEmpty());
    EXPECT_FALSE(QCoro::waitFor(dialog.runSave()));
    LineDialogModel notObject(&model, Json::array());
    EXPECT_EQ(notObject.title(), QStringLiteral("Edit phone line"));
}

} // namespace
} // namespace harlune::ui
