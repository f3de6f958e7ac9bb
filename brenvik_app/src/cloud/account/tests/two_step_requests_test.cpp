#include "brenvik_app/src/cloud/account/two_step/two_step_requests.h"
#include "brenvik_app/src/cloud/account/two_step/two_step_texts.h"
#include "brenvik_app/src/cloud/sign_in/stepup.h"
#include "brenvik_app/src/cloud/sign_in/stepup_texts.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::runTask;
using standin_client::standinRefusal;

// Each row gives what a person might type, the country assumed for numbers without a calling code,
// and the form to be sent. Input that cannot be read as a number of that country comes back
// without an added code and is not an error.
TEST(ToInternationalPhone, WritesTheNumbersOfBothCountriesInInternationalForm) {
    // The typed text is UTF-16 because some rows use Persian or Arabic digits; the expected text
    // is plain ASCII in each row, whatever digits went in.
    struct Row {
        const char16_t* typed;
        const char* country;
        const char* expected;
    };
    // In 0044 7700 900123 the leading 00 stands for the plus, and in +44 (0) 7700-900-123 the
    // bracketed 0 is dropped with the spaces and dashes, so both end as +447700900123. A number
    // with its own plus keeps its country: +1 212 555 0100 stays American under GB.
    const Row rows[] = {
        {u"07700 900123", "GB", "+447700900123"},
        {u"0044 7700 900123", "GB", "+447700900123"},
        {u"+44 (0) 7700-900-123", "GB", "+447700900123"},
        {u"447700900123", "GB", "+447700900123"},
        {u"+447700900123", "GB", "+447700900123"},
        {u"0912 123 4567", "IR", "+989121234567"},
        {u"۰۹۱۲ ۱۲۳ ۴۵۶۷", "IR", "+989121234567"},
        {u"٠٩١٢١٢٣٤٥٦٧", "IR", "+989121234567"},
        {u"+98 (0)912.123.4567", "IR", "+989121234567"},
        // The other country's calling code is left as typed.
        {u"989121234567", "GB", "989121234567"},
        {u"+1 212 555 0100", "GB", "+12125550100"},
        {u"12345", "GB", "12345"},
        {u"", "GB", ""},
    };
    for (const Row& row : rows) {
        const QString typed = QString::fromUtf16(row.typed);
        EXPECT_EQ(toInternationalPhone(typed, QString::fromLatin1(row.country)),
                  QString::fromLatin1(row.expected))
            << typed.toStdString() << " in " << row.country;
    }
}

// The order of this list is a rule and not just a detail: the panel sends its areas in it, so
// moving an entry changes the requests that other tests compare.
TEST(StepUpAreas, OneCatalogueNamesTheAreasForThePanelsAndThePrompt) {
    EXPECT_EQ(stepup_texts::stepUpAreaCatalogue(),
              (QStringList{"payments", "transactions", "billing", "team", "numbers", "ai", "security",
                           "delete_workspace"}));
    const stepup_texts::StepUpAreaText billing =
        stepup_texts::stepUpAreaText(QStringLiteral("billing"), "en");
    EXPECT_EQ(billing.label, "Plan & billing");
    EXPECT_EQ(billing.description,
              "Changing your plan, the billing portal, and buying minutes, numbers or domains.");
    // An unknown key gets a general label and no description, so a newer area sent by the cloud
    // can still be named on screen.
    const stepup_texts::StepUpAreaText unknown =
        stepup_texts::stepUpAreaText(QStringLiteral("printing"), "fa");
    EXPECT_EQ(unknown.label, QString::fromUtf16(u"این بخش"));
    EXPECT_TRUE(unknown.description.isEmpty());
    // The step-up prompt names the area from the same table.
    StepUpChallenge challenge;
    challenge.area = QStringLiteral("delete_workspace");
    // The prompt is made without a session, which is enough here because only its text is read.
    const StepUpDialogState prompt(nullptr, challenge, QStringLiteral("en"));
    EXPECT_EQ(prompt.protectedLine(),
              "Delete workspace is protected by two-step verification. Enter a code to continue.");
    EXPECT_EQ(stepup_texts::areaName(QStringLiteral("team"), "fa"),
              stepup_texts::stepUpAreaText(QStringLiteral("team"), "fa").label);
    EXPECT_EQ(two_step_texts::stepUpMethodLabel(QStringLiteral("sms"), QStringLiteral("en")), "Text message");
}

// gtest makes a new fixture object for each test, so each one gets its own client signed in to the
// same account.
class TwoStepRequests : public standin_client::StandinClientTest {
protected:
    std::unique_ptr<ControlApi> api = signedInApi(QStringLiteral("acct_stepup"));

    // The keys of the only body recorded since the last look, in their order.
    std::vector<std::string> sentKeys() {
        // The recorded request is fetched once and kept: begin and end must belong to the same
        // object, and a second call would look for a request newer than this one.
        const Json request = onlyRecorded();
        std::vector<std::string> keys;
        // The walk gives the keys as they were written, not sorted by name: enabled comes before
        // areas in the checks below.
        for (auto it = request["body"].begin(); it != request["body"].end(); ++it)
            keys.push_back(it.key());
        return keys;
    }

    QString lastCode(const QString& to) {
        // The control client sends no query: the messages are picked here.
        const Json answer = cloud->control("GET", QStringLiteral("/_standin/outbox"));
        // Later messages overwrite earlier ones, so with two codes to the same number the second
        // is returned. With no match the code stays empty, which the callers catch by checking for
        // six characters.
        QString code;
        for (const Json& message : answer.value("messages", Json::array())) {
            if (platform::stringOf(message.value("to", Json())) == to)
                code = platform::stringOf(message.value("code", Json()));
        }
        return code;
    }
};

TEST_F(TwoStepRequests, AnUpdateSendsOnlyTheKeysGivenInTheirOrder) {
    // The fields are filled in the reverse of the order expected in the body, which proves that
    // the body has an order of its own. A field set to false is still sent; only one that was
    // never set is left out.
    StepUpUpdate all;
    all.areas = QStringList{"team"};
    all.sms = false;
    all.totp = true;
    all.enabled = true;
    EXPECT_EQ(all.body().dump(), R"({"enabled":true,"totp":true,"sms":false,"areas":["team"]})");

    cloud->clearRequests();
    StepUpUpdate on;
    on.enabled = true;
    on.areas = QStringList{"billing", "team"};
    const StepUpSettings settings = runTask(updateStepUp(*api, on));
    EXPECT_EQ(sentKeys(), (std::vector<std::string>{"enabled", "areas"}));
    EXPECT_TRUE(settings.enabled);
    // Security was not in the request but is in the answer: the cloud adds it, so callers must
    // take the areas from the answer and not from what they sent.
    EXPECT_EQ(settings.areas, (QStringList{"billing", "team", "security"}));

    StepUpUpdate totpOff;
    totpOff.totp = false;
    (void)runTask(updateStepUp(*api, totpOff));
    EXPECT_EQ(sentKeys(), std::vector<std::string>{"totp"});

    StepUpUpdate smsOff;
    smsOff.sms = false;
    (void)runTask(updateStepUp(*api, smsOff));
    const Json request = onlyRecorded();
    EXPECT_EQ(request["method"], "PUT");
    EXPECT_EQ(request["body"].dump(), R"({"sms":false})");

    // Turning it off asks for a confirmation; declined (no prompt here), it fails with the refusal.
    StepUpUpdate off;
    off.enabled = false;
    const ApiException refused = standinRefusal(updateStepUp(*api, off));
    EXPECT_EQ(refused.code(), "stepup_required");
    // The refused request is still recorded, and it held the flag alone.
    EXPECT_EQ(cloud->requests().back()["body"].dump(), R"({"enabled":false})");
}

TEST_F(TwoStepRequests, CodesByTextAndEmailAnswerTheSettings) {
    cloud->clearRequests();
    runTask(startSmsStepUp(*api, QStringLiteral("+447700900555")));
    EXPECT_EQ(onlyRecorded()["body"].dump(), R"({"phone":"+447700900555"})");
    const QString smsCode = lastCode(QStringLiteral("+447700900555"));
    ASSERT_EQ(smsCode.size(), 6);
    // A five-digit code is refused by the cloud and not by this function. The failed try does not
    // use up the real code, which is accepted next.
    EXPECT_EQ(standinRefusal(verifySmsStepUp(*api, QStringLiteral("00000"))).code(), "invalid_code");
    // The added space shows that blanks around a pasted code do no harm; the email code below has
    // them at its end.
    const StepUpSettings withPhone = runTask(verifySmsStepUp(*api, QStringLiteral(" ") + smsCode));
    ASSERT_TRUE(withPhone.smsPhone.has_value());
    EXPECT_EQ(*withPhone.smsPhone, QStringLiteral("\u2022\u2022\u2022\u2022 0555"));

    runTask(startEmailStepUp(*api));
    const QString emailCode = lastCode(QStringLiteral("stella.stepup@example.test"));
    ASSERT_EQ(emailCode.size(), 6);
    const StepUpSettings afterEmail = runTask(verifyEmailStepUp(*api, emailCode + QStringLiteral("  ")));
    EXPECT_EQ(afterEmail.email, "stella.stepup@example.test");
    // The codes went masked into the record.
    const std::string record = cloud->requests().dump();
    EXPECT_EQ(record.find(smsCode.toStdString()), std::string::npos);
    EXPECT_EQ(record.find(emailCode.toStdString()), std::string::npos);
}

} // namespace
} // namespace brenvik
