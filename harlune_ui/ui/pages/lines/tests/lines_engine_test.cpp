/*
 * Drives the answer control, the page model and the line dialog against a running engine, then
 * reads the table back to compare what was stored with what the user is told. A test usually
 * inserts a row, hands the row it reads back to a control or page, triggers a change and waits for
 * the outcome. Picker changes finish asynchronously, so the reply has to arrive before the row is
 * checked. Dialog saves and removals are tasks that runTask carries to their end.
 */
#include "harlune_ui/ui/pages/lines/line_controls.h"
#include "harlune_ui/ui/pages/lines/lines_page_model.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/phone_lines.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/ui/pages/lines/line_dialog_model.h"
#include "harlune_ui/ui/pages/lines/line_views.h"
#include "platform/testing/run_task.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::EngineTestModel;

using testing::kEngineUp;

// The line controls over a real engine and SQLite in a temporary folder.
class LinesEngine : public ::testing::Test {
protected:
    // Created anew for each test in SetUp, so no rows pass from one test to the next.
    std::unique_ptr<EngineTestModel> model;

    void SetUp() override {
        model = std::make_unique<EngineTestModel>();
        // A failed start is a fatal failure here, so the test body is skipped and does not run
        // against an engine that is not up.
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
    }
    // GoogleTest calls this even after a fatal failure in SetUp, hence the null check. The close
    // task is run to its end before the model is destroyed.
    void TearDown() override {
        if (model)
            runTask(model->close(), kEngineUp);
    }
    // Inserts the row through the data service, without the dialog, with the config written as
    // JSON text. Returns the new row's id.
    qint64 addLine(const char* provider, Json config) {
        Json row{{"provider", provider},
                 {"label", "Shop"},
                 {"number", "+441632960000"},
                 {"config", platform::dumpJson(config)},
                 {"status", "saved"}};
        return runTask(model->db().insert(QStringLiteral("lines"), row), kEngineUp);
    }
    // Reads the row afresh on every call. A row that does not exist gives a null Json, which the
    // removal test relies on.
    Json line(qint64 id) {
        const QList<Json> rows = runTask(model->db().all(QStringLiteral("lines"), QStringLiteral("id = ?"),
                                                         QList<Json>{Json(id)}, std::nullopt),
                                         kEngineUp);
        return rows.isEmpty() ? Json() : rows.first();
    }
};

TEST_F(LinesEngine, aPickedModeIsStoredInTheLineAndAnsweredWithItsSummary) {
    // The unrelated key is there to show that storing a mode merges into the config and does not
    // replace it.
    const qint64 id = addLine("telnyx", Json{{"keep", "me"}});
    LineAnswerControl control;
    control.setModelObject(model.get());
    control.setLine(line(id));
    control.picker()->choose(answerModeName(AnswerMode::ring));
    // choose() returns before the change is stored. Waiting here keeps the event loop running
    // until the reply arrives, for at most 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.hasReply(); }, 20000));
    EXPECT_FALSE(control.busy());
    // The config holds no ring time, so the expected summary uses 20 seconds.
    EXPECT_EQ(control.replyText(), LineAnswer(AnswerMode::ring, 20).summary());

    const Json config = lineConfigOf(line(id));
    EXPECT_EQ(LineAnswer::fromJson(config), LineAnswer(AnswerMode::ring, 20));
    EXPECT_EQ(config.value("keep", ""), "me");
}

TEST_F(LinesEngine, aLineRemovedMeanwhileIsAnsweredAsGone) {
    const qint64 id = addLine("telnyx", Json::object());
    LineAnswerControl control;
    control.setModelObject(model.get());
    // The control takes its copy of the row before the removal, so the choice below is made on a
    // line that no longer exists in the table.
    control.setLine(line(id));
    runTask(model->removeLine(id), kEngineUp);
    control.picker()->choose(answerModeName(AnswerMode::off));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.hasReply(); }, 20000));
    EXPECT_EQ(control.replyText(), "That line is gone.");
}

TEST_F(LinesEngine, anOwnNumberTurnedOffWithNoPhoneGatewayIsStoredAndAnsweredWithTheSummary) {
    const qint64 id = addLine("sip", Json{{"domain", "127.0.0.1"}, {"username", "shop"}, {"password", "pw"}});
    LineAnswerControl control;
    control.setModelObject(model.get());
    control.setLine(line(id));
    control.picker()->choose(answerModeName(AnswerMode::off));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.hasReply(); }, 20000));
    EXPECT_EQ(LineAnswer::fromJson(lineConfigOf(line(id))).mode(), AnswerMode::off);
    // The test engine runs no voice tools, so there is no sign-in to report.
    EXPECT_EQ(control.replyText(), LineAnswer(AnswerMode::off, 20).summary());
}

// Asks the engine for the steps with the same config the page gets, then compares label and value
// pair by pair in order. The steps must not be empty, since the loop would then check nothing, and
// the sizes must match before both lists are read by one index.
TEST_F(LinesEngine, aGatewayLineShowsTheEnginesSettingRows) {
    const qint64 id = addLine("fxo", Json{{"inbound", true}, {"sipUser", "gw-user"}, {"sipPass", "gw-pass"}});
    LinesPageModel page;
    page.setModelObject(model.get());
    const QVariantMap view = page.lineView(line(id));
    const QVariantList rows = view.value("gatewayRows").toList();
    const auto steps = model->gatewaySteps(lineConfigOf(line(id)));
    ASSERT_FALSE(steps.isEmpty());
    ASSERT_EQ(rows.size(), steps.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].toMap().value("label").toString(), steps[i].first);
        EXPECT_EQ(rows[i].toMap().value("value").toString(), steps[i].second);
    }
    EXPECT_EQ(view.value("pillWords").toString(), "Landline · answered here");
}

// What the dialog saves reaches the table with its passwords and tokens sealed; the engine opens them for
// use, and an edit that leaves a secret field empty keeps the sealed one.
TEST_F(LinesEngine, theDialogsSecretsAreSealedBeforeTheRowIsWritten) {
    // Plain fields and secrets are kept apart because the dialog takes them through different
    // calls, setText and takeSecret.
    struct Case {
        const char* provider;
        QList<QPair<QString, QString>> typed;
        QList<QPair<QString, QString>> secrets;
    };
    const Case cases[] = {
        {"twilio",
         {{"sid", "AC0123456789abcdef0123456789abcdef"}, {"number", "+447700900123"}},
         {{"token", "CANARY-token"}}},
        {"telnyx",
         {{"sipUser", "shop"}, {"number", "+447700900124"}},
         {{"apiKey", "CANARY-key"}, {"sipPass", "CANARY-pass"}}},
    };
    for (const Case& c : cases) {
        // No row is passed, so the dialog creates a new line. The provider is chosen before any
        // field is filled in.
        LineDialogModel dialog(model.get(), std::nullopt);
        dialog.chooseProvider(QString::fromLatin1(c.provider));
        for (const auto& [key, value] : c.typed)
            dialog.setText(key, value);
        for (const auto& [key, value] : c.secrets)
            dialog.takeSecret(key, value);
        ASSERT_TRUE(runTask(dialog.runSave(), kEngineUp))
            << c.provider << ": " << dialog.message().toStdString();
        // Selects from the engine's own database to see the config text as stored. The highest id
        // is the row just saved.
        const DbRow row = model->engine()
                              .db()
                              .select(QStringLiteral("SELECT * FROM lines ORDER BY id DESC LIMIT 1"))
                              .value(0);
        const qint64 id = row.integer(QStringLiteral("id"));
        // Every secret in the cases contains this marker, so one search of the raw text covers
        // them all.
        EXPECT_FALSE(row.text(QStringLiteral("config")).contains(QStringLiteral("CANARY"))) << c.provider;
        // Fetches the record through the engine, which opens the secrets. As a lambda it reads
        // again on each call, so the checks after the edit see the new state.
        const auto opened = [&] {
            const std::optional<LineRecord> record =
                runTask(model->engine().phoneLines().lineById(id), kEngineUp);
            return record ? record->cfg : Json();
        };
        for (const auto& [key, value] : c.secrets)
            EXPECT_EQ(opened().value(platform::toStdString(key), ""), platform::toStdString(value))
                << c.provider;

        // Editing the saved line offers to keep the sealed secrets and keeps them when left empty.
        LineDialogModel edit(model.get(), line(id));
        for (const QVariant& field : edit.fields()) {
            const QVariantMap shown = field.toMap();
            if (!shown.value(QStringLiteral("secret")).toBool())
                continue;
            EXPECT_EQ(shown.value(QStringLiteral("hint")).toString(),
                      QStringLiteral("Leave empty to keep the saved one."))
                << c.provider;
        }
        // Only the number changes and no secret is passed, which is the case where the stored
        // secrets have to survive the save.
        edit.setText(QStringLiteral("number"), QStringLiteral("+447700900199"));
        ASSERT_TRUE(runTask(edit.runSave(), kEngineUp)) << c.provider << ": " << edit.message().toStdString();
        // Shows that the edit did reach the row; without this, unchanged secrets could simply mean
        // that nothing was written.
        EXPECT_EQ(opened().value("number", ""), "+447700900199") << c.provider;
        for (const auto& [key, value] : c.secrets)
            EXPECT_EQ(opened().value(platform::toStdString(key), ""), platform::toStdString(value))
                << c.provider;
    }
}

TEST_F(LinesEngine, removingFromThePageDeletesTheRow) {
    const qint64 id = addLine("twilio", Json::object());
    LinesPageModel page;
    page.setModelObject(model.get());
    runTask(page.remove(id), kEngineUp);
    EXPECT_TRUE(line(id).is_null());
}

} // namespace
} // namespace harlune::ui
