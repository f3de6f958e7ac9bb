#include "brenvik_app/src/cloud/account/tests/credentials_fixture.h"
#include "brenvik_app/src/cloud/account_dates.h"

#include <QTimeZone>

#include <vector>

namespace brenvik::credentials_testing {
namespace {

const QString lri = QStringLiteral("\u2066");
const QString pdi = QStringLiteral("\u2069");
const QString newAddress = QStringLiteral("olivia@new.example.test");

EmailChange changeOf(Json change) {
    return EmailChange{std::move(change)};
}

TEST(EmailChangeStatus, TheFirstConditionThatHoldsNamesTheLine) {
    const QString x = lri + QStringLiteral("new@example.test") + pdi;
    const Json base{{"newEmail", "new@example.test"}};
    const auto with = [&base](const Json& extra) {
        Json made = base;
        for (const auto& [key, value] : extra.items())
            made[key] = value;
        return made;
    };
    const QDateTime at = QDateTime::fromString(QStringLiteral("2026-03-05T09:30:00Z"), Qt::ISODate);
    struct Row {
        const char* name;
        Json change;
        QString english;
    };
    const std::vector<Row> rows{
        {"waiting without a date",
         with({{"status", "waiting"}, {"newConfirmed", true}, {"oldConfirmed", true}}),
         QStringLiteral("Changing to %1. The change date is not available yet.").arg(x)},
        {"waiting with an unreadable date", with({{"status", "waiting"}, {"effectiveAt", "soon"}}),
         QStringLiteral("Changing to %1. The change date is not available yet.").arg(x)},
        {"waiting with a date", with({{"status", "waiting"}, {"effectiveAt", "2026-03-05T09:30:00Z"}}),
         QStringLiteral("Changing to %1 on %2.")
             .arg(x, AccountDates::format(at.toLocalTime(), QStringLiteral("en")))},
        {"new address confirmed", with({{"newConfirmed", true}, {"oldConfirmed", true}}),
         QStringLiteral("Changing to %1: confirm with the links we emailed to your current address.").arg(x)},
        {"current address confirmed", with({{"oldConfirmed", true}, {"newConfirmed", "yes"}}),
         QStringLiteral("Changing to %1: confirm with the links we emailed to the new address.").arg(x)},
        {"neither", with({{"status", "pending"}}),
         QStringLiteral("Changing to %1: confirm with the links we emailed to both addresses.").arg(x)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(emailChangeStatusLine(changeOf(row.change), QStringLiteral("en")), row.english);
    }

    // Persian: the Solar Hijri date, and with Persian digits the address keeps its own.
    const Json dated = with({{"status", "waiting"}, {"effectiveAt", "2026-03-05T09:30:00Z"}});
    const QString solar = AccountDates::format(at.toLocalTime(), QStringLiteral("fa"));
    EXPECT_TRUE(solar.contains(QStringLiteral("اسفند"))) << solar.toStdString();
    EXPECT_EQ(emailChangeStatusLine(changeOf(dated), QStringLiteral("fa")),
              QStringLiteral("ایمیل شما در %1 به %2 تغییر می\u200Cکند.").arg(solar, x));
    const Json digits{{"newEmail", "n2@example.test"}, {"status", "waiting"}};
    EXPECT_EQ(emailChangeStatusLine(changeOf(digits), QStringLiteral("faDigits")),
              QStringLiteral("ایمیل شما به %1 تغییر می\u200Cکند. تاریخ تغییر هنوز مشخص نیست.")
                  .arg(lri + QStringLiteral("n2@example.test") + pdi));
    EXPECT_EQ(emailChangeStatusLine(changeOf(base), QStringLiteral("faDigits")),
              QStringLiteral(
                  "برای تغییر ایمیل به %1، لینک\u200Cهای تأیید ارسال\u200Cشده به هر دو ایمیل را باز کنید.")
                  .arg(x));
}

class EmailChangeTest : public CredentialsTest {
protected:
    ChangeEmailPanelModel* showPanel(const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* view = show(QStringLiteral("ChangeEmailPanel"), wording, look, {620, 560});
        ChangeEmailPanelModel* model = modelOf<ChangeEmailPanelModel>(view);
        if (model) {
            model->oauthWindows = testWindows();
            EXPECT_TRUE(waitOn(*model, [model] { return !model->loading(); }));
        }
        return model;
    }

    // "Change my email…", the new address, then the re-check with the password and the e-mailed code.
    void startWithPassword(ChangeEmailPanelModel& model) {
        ASSERT_TRUE(press(QStringLiteral("email-change-start")));
        // An address without an at sign stays in the dialog.
        type(QStringLiteral("new-email"), QStringLiteral("olivia.example.test"));
        ASSERT_TRUE(press(QStringLiteral("new-email-next")));
        EXPECT_TRUE(waitShown(QStringLiteral("new-email-error")));
        EXPECT_EQ(textOf(QStringLiteral("new-email-error")), QStringLiteral("Enter a valid email address."));
        item(QStringLiteral("new-email"))->setProperty("text", QString());
        type(QStringLiteral("new-email"), newAddress);
        ASSERT_TRUE(press(QStringLiteral("new-email-next")));
        ASSERT_TRUE(waitShown(QStringLiteral("fresh-check")));
        EXPECT_TRUE(model.starting());
        EXPECT_FALSE(item(QStringLiteral("email-change-start"))->isEnabled());
        ASSERT_TRUE(press(QStringLiteral("fresh-send-code")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return lastReauthCode().size() == 6; }, 10'000));
        // The code is in the outbox before the answer reaches the dialog, which keeps its buttons off until
        // then.
        ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("fresh-go"))->isEnabled(); }, 10'000));
        type(QStringLiteral("fresh-password"), QStringLiteral("owner-test-password"));
        type(QStringLiteral("fresh-code"), lastReauthCode());
        QSignalSpy ended(&model, &ChangeEmailPanelModel::startEnded);
        ASSERT_TRUE(press(QStringLiteral("fresh-go")));
        ASSERT_TRUE(ended.wait(10'000));
    }
};

TEST_F(EmailChangeTest, AChangeStartsBehindTheReCheckAndIsCancelledWithOneRequest) {
    signIn(standin_client::ownerId);
    ChangeEmailPanelModel* model = showPanel();
    ASSERT_TRUE(model);
    EXPECT_EQ(textOf(QStringLiteral("email-change-sign-in")),
              QStringLiteral("You sign in with %1olivia.owen@example.test%2.").arg(lri, pdi));
    EXPECT_TRUE(shownNow(QStringLiteral("email-change-start")));
    savePicture(QStringLiteral("email_change_none"));

    startWithPassword(*model);
    EXPECT_EQ(snackText(), QStringLiteral("Now open the links we emailed to both addresses."));
    EXPECT_TRUE(waitShown(QStringLiteral("email-change-status")));
    EXPECT_EQ(textOf(QStringLiteral("email-change-status")),
              QStringLiteral("Changing to %1%2%3: confirm with the links we emailed to both addresses.")
                  .arg(lri, newAddress, pdi));
    EXPECT_FALSE(shownNow(QStringLiteral("email-change-start")));
    const std::vector<Json> starts = sent("POST", QStringLiteral("/api/me/email-change"));
    ASSERT_EQ(starts.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : starts.front()["body"].items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"newEmail", "password", "method", "code"}));
    EXPECT_EQ(starts.front()["body"]["newEmail"], newAddress.toStdString());
    EXPECT_EQ(starts.front()["body"]["method"], "email");
    savePicture(QStringLiteral("email_change_pending"));
    expectNowhere({QStringLiteral("owner-test-password")});

    // Two quick presses: one DELETE.
    QSignalSpy cancelled(model, &ChangeEmailPanelModel::cancelEnded);
    harlune::ui::testing::clickItem(harness->window(), item(QStringLiteral("email-change-cancel")));
    model->cancel();
    EXPECT_FALSE(item(QStringLiteral("email-change-cancel"))->isEnabled());
    ASSERT_TRUE(cancelled.wait(10'000));
    EXPECT_EQ(sent("DELETE", QStringLiteral("/api/me/email-change")).size(), 1u);
    EXPECT_TRUE(waitSnack(QStringLiteral("Email change cancelled.")));
    EXPECT_TRUE(waitShown(QStringLiteral("email-change-start")));
    EXPECT_FALSE(model->hasChange());
}

TEST_F(EmailChangeTest, AnAuthenticatorAccountIsAskedItsCodeAndClosingEitherDialogSendsNothing) {
    signIn(standin_client::twoStepId, standin_client::twoStepCode);
    ChangeEmailPanelModel* model = showPanel();
    ASSERT_TRUE(model);
    QSignalSpy ended(model, &ChangeEmailPanelModel::startEnded);
    ASSERT_TRUE(press(QStringLiteral("email-change-start")));
    ASSERT_TRUE(waitShown(QStringLiteral("new-email")));
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(ended.wait(10'000));

    ASSERT_TRUE(press(QStringLiteral("email-change-start")));
    type(QStringLiteral("new-email"), QStringLiteral("tara@new"));
    ASSERT_TRUE(press(QStringLiteral("new-email-next")));
    ASSERT_TRUE(waitShown(QStringLiteral("fresh-check")));
    EXPECT_FALSE(shownNow(QStringLiteral("fresh-send-code")));
    EXPECT_EQ(item(QStringLiteral("fresh-code"))->property("label").toString(),
              QStringLiteral("Code from your authenticator app"));
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(ended.wait(10'000));
    EXPECT_TRUE(sent("POST", QStringLiteral("/api/me/email-change")).empty());
    EXPECT_TRUE(model->actionsEnabled());
    EXPECT_TRUE(shownNow(QStringLiteral("email-change-start")));
}

TEST_F(EmailChangeTest, AFailedLoadShowsItsMessageWithTryAgain) {
    signIn(standin_client::ownerId);
    platform::testing::CloudStandin::Fault down =
        answerWith(QStringLiteral("/api/me/email-change"), 503,
                   Json{{"error", {{"code", "unavailable"}, {"message", "Email settings are resting."}}}});
    down.count = 1;
    cloud->fault(down);
    ChangeEmailPanelModel* model = showPanel();
    ASSERT_TRUE(model);
    EXPECT_TRUE(waitShown(QStringLiteral("email-change-error")));
    EXPECT_EQ(textOf(QStringLiteral("email-change-error")), QStringLiteral("Email settings are resting."));
    EXPECT_FALSE(shownNow(QStringLiteral("email-change-start")));
    savePicture(QStringLiteral("email_change_error"));
    QSignalSpy loaded(model, &ChangeEmailPanelModel::loadEnded);
    ASSERT_TRUE(press(QStringLiteral("email-change-retry")));
    ASSERT_TRUE(loaded.wait(10'000));
    EXPECT_FALSE(shownNow(QStringLiteral("email-change-error")));
    EXPECT_TRUE(waitShown(QStringLiteral("email-change-start")));
}

TEST_F(EmailChangeTest, PicturesOfAPendingChangeInDarkAndPersian) {
    signIn(standin_client::ownerId);
    const QString code = [this] {
        runTask(session->api()._request("POST", QStringLiteral("/api/me/reauth/code"),
                                        RequestOptions{Json{{"for", "email"}}}));
        return lastReauthCode();
    }();
    runTask(session->api()._request("POST", QStringLiteral("/api/me/email-change"),
                                    RequestOptions{Json{{"newEmail", "olivia2@new.example.test"},
                                                        {"password", "owner-test-password"},
                                                        {"method", "email"},
                                                        {"code", code.toStdString()}}}));
    struct Row {
        const char* name;
        const char* wording;
        Look look;
        QString status;
    };
    const std::vector<Row> rows{
        {"email_change_pending_dark",
         "en",
         {true, false},
         QStringLiteral(
             "Changing to %1olivia2@new.example.test%2: confirm with the links we emailed to both addresses.")
             .arg(lri, pdi)},
        {"email_change_pending_fa_rtl",
         "faDigits",
         {false, true},
         QStringLiteral("برای تغییر ایمیل به %1olivia2@new.example.test%2، لینک\u200Cهای تأیید "
                        "ارسال\u200Cشده به هر دو ایمیل را باز کنید.")
             .arg(lri, pdi)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Account")});
        ChangeEmailPanelModel* model = showPanel(QLatin1String(row.wording), row.look);
        ASSERT_TRUE(model);
        EXPECT_TRUE(waitShown(QStringLiteral("email-change-status")));
        EXPECT_EQ(textOf(QStringLiteral("email-change-status")), row.status);
        savePicture(QLatin1String(row.name));
    }
    // The address dialog in Persian, right to left.
    ASSERT_TRUE(press(QStringLiteral("email-change-cancel")));
    ASSERT_TRUE(waitShown(QStringLiteral("email-change-start")));
    ASSERT_TRUE(press(QStringLiteral("email-change-start")));
    ASSERT_TRUE(waitShown(QStringLiteral("new-email")));
    savePicture(QStringLiteral("email_change_address_fa_rtl"));
}

} // namespace
} // namespace brenvik::credentials_testing
