// What a step-up demand and the account's two-step settings read from the cloud's JSON, field by field,
// with the loose and missing forms a service may send.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/step_up_settings.h"

#include <gtest/gtest.h>

#include <optional>

using namespace brenvik;

namespace {

// Checks how StepUpSettings::fromJson, StepUpChallenge::fromError and isStepUpRequired treat
// complete, missing and wrongly typed input. The first two tests are tables: a row's text is
// parsed here, read by the code under test and compared with the expected value, and SCOPED_TRACE
// puts the row's name in a failure. Challenge rows travel inside an ApiException, since that is
// where the reader takes them from. No session, network or clock is involved.
Json stepUpJson(const char* text) {
    return Json::parse(text);
}

// The details object is moved into the exception; the challenge is read from it, while status and
// code decide whether the refusal counts as a step-up demand.
ApiException refusal(int status, const char* code, Json details) {
    return ApiException(status, QString::fromLatin1(code), QStringLiteral("Confirm it's you."),
                        std::move(details));
}

struct SettingsCase {
    const char* name;
    const char* json;
    StepUpSettings expected;
};

// Starts from default settings and applies the row's change, so a row names just the fields its
// JSON should affect and the others are still checked against their defaults.
StepUpSettings settingsWith(const std::function<void(StepUpSettings&)>& change) {
    StepUpSettings settings;
    change(settings);
    return settings;
}

// Compares field by field so that a failure points at the field that differs. A field added to
// StepUpSettings needs a line here too, or these rows would pass without checking it.
void expectSameSettings(const StepUpSettings& got, const StepUpSettings& expected) {
    EXPECT_EQ(got.enabled, expected.enabled);
    EXPECT_EQ(got.areas, expected.areas);
    EXPECT_EQ(got.totp, expected.totp);
    EXPECT_EQ(got.totpReady, expected.totpReady);
    EXPECT_EQ(got.smsPhone, expected.smsPhone);
    EXPECT_EQ(got.email, expected.email);
    EXPECT_EQ(got.usable, expected.usable);
    EXPECT_EQ(got.smsAvailable, expected.smsAvailable);
    EXPECT_EQ(got.minutes, expected.minutes);
    EXPECT_EQ(got.elevatedUntil, expected.elevatedUntil);
}

} // namespace

TEST(StepUpSettingsRead, EveryFieldByTheTable) {
    // Wrong types are handled per field: the area 7 becomes "7" and the e-mail 42 becomes "42",
    // but minutes given as "20" fall back to the default, and an unreadable end leaves none. One
    // bad field does not spoil its neighbours: minutes 5 is still read beside a "methods" that is
    // an array.
    const std::vector<SettingsCase> cases = {
        {"everything", R"({"enabled": true, "areas": ["billing", 7], "usable": ["totp", "sms", "email"],
            "methods": {"totp": true, "totpReady": true, "sms": {"phone": "+44 ••• 0109"}, "email": "g•••@x.test"},
            "smsAvailable": true, "minutes": 15, "elevatedUntil": "2026-10-26T10:15:00.250Z"})",
         settingsWith([](StepUpSettings& s) {
             s.enabled = true;
             s.areas = {"billing", "7"};
             s.totp = true;
             s.totpReady = true;
             s.smsPhone = QStringLiteral("+44 ••• 0109");
             s.email = QStringLiteral("g•••@x.test");
             s.usable = {"totp", "sms", "email"};
             s.smsAvailable = true;
             s.minutes = 15;
             // The .250 in the text has to arrive as 250 milliseconds, and the Z as UTC.
             s.elevatedUntil = QDateTime(QDate(2026, 10, 26), QTime(10, 15, 0, 250), Qt::UTC);
         })},
        {"nothing: the defaults", "{}", StepUpSettings{}},
        // Only exactly true counts: "true", 1 and objects are not switches.
        {"flags that are not true", R"({"enabled": "true", "smsAvailable": 1,
            "methods": {"totp": {"on": true}, "totpReady": "yes"}})",
         StepUpSettings{}},
        {"methods that is not an object", R"({"methods": ["totp"], "minutes": 5})",
         settingsWith([](StepUpSettings& s) { s.minutes = 5; })},
        {"e-mail turned into text", R"({"methods": {"email": 42}})",
         settingsWith([](StepUpSettings& s) { s.email = QStringLiteral("42"); })},
        {"minutes cut to a whole number", R"({"minutes": 12.9})",
         settingsWith([](StepUpSettings& s) { s.minutes = 12; })},
        {"minutes that are not a number", R"({"minutes": "20"})", StepUpSettings{}},
        {"an end that does not parse", R"({"elevatedUntil": "tomorrow"})", StepUpSettings{}},
        {"an end that is not text", R"({"elevatedUntil": 1761473700000})", StepUpSettings{}},
        {"sms without a phone", R"({"methods": {"sms": {}}})", StepUpSettings{}},
    };
    for (const SettingsCase& row : cases) {
        SCOPED_TRACE(row.name);
        expectSameSettings(StepUpSettings::fromJson(stepUpJson(row.json)), row.expected);
    }
}

TEST(StepUpChallengeRead, FromTheRefusalsErrorObject) {
    struct Case {
        const char* name;
        const char* details;
        QString area;
        QStringList methods;
        std::optional<QString> phone;
    };
    // A missing "methods" falls back to e-mail, while a present but empty list is kept. List
    // entries are turned into text in place, so ["totp", 3, true, null] yields four entries, the
    // last one empty. The area 12 becomes "12", but a numeric phone is dropped rather than
    // converted.
    const std::vector<Case> cases = {
        {"full demand",
         R"({"code": "stepup_required", "area": "payments", "methods": ["totp", "sms", "email"],
            "phone": "+44 ••• 0109"})",
         "payments",
         {"totp", "sms", "email"},
         QStringLiteral("+44 ••• 0109")},
        {"no methods: e-mail only", R"({"area": "team"})", "team", {"email"}, std::nullopt},
        // An empty list stays empty; the dialog decides what an empty list shows.
        {"an empty list", R"({"area": "ai", "methods": []})", "ai", {}, std::nullopt},
        {"methods that are not text",
         R"({"methods": ["totp", 3, true, null]})",
         "",
         {"totp", "3", "true", ""},
         std::nullopt},
        {"an area that is not text", R"({"area": 12, "methods": ["email"]})", "12", {"email"}, std::nullopt},
        {"a phone that is not text", R"({"phone": 447700900109})", "", {"email"}, std::nullopt},
        {"no details at all", "{}", "", {"email"}, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Status and code are the same for each row, so a difference in the result can come from
        // the details alone.
        const StepUpChallenge challenge =
            StepUpChallenge::fromError(refusal(403, "stepup_required", stepUpJson(row.details)));
        EXPECT_EQ(challenge.area, row.area);
        EXPECT_EQ(challenge.methods, row.methods);
        EXPECT_EQ(challenge.phone, row.phone);
    }
}

// Status and code must both match: the right code under 401 is not enough, nor is a 403 with
// "forbidden".
TEST(StepUpChallengeRead, OnlyA403WithItsCodeAsksForAStepUp) {
    EXPECT_TRUE(isStepUpRequired(refusal(403, "stepup_required", Json::object())));
    EXPECT_FALSE(isStepUpRequired(refusal(401, "stepup_required", Json::object())));
    EXPECT_FALSE(isStepUpRequired(refusal(403, "forbidden", Json::object())));
    EXPECT_FALSE(isStepUpRequired(refusal(0, "timeout", Json::object())));
}
