/*
 * Checks how JSON answers about invitations and business terms become typed values. Each test
 * parses literal answers, hands them to a fromJson function and compares the fields, with no state
 * shared between tests. Three kinds of bad input are kept apart: a list of the wrong shape throws
 * ApiException, a flag of the wrong type reads as false, and an unusable terms change becomes no
 * change.
 */
#include "brenvik_app/src/cloud/invitations.h"

#include "brenvik_environment/api_exception.h"
#include "brenvik_environment/server_region.h"

#include <gtest/gtest.h>

#include <vector>

using namespace brenvik;

// The token is not part of the answer: the caller passes it in beside the JSON, and the result
// carries it on unchanged.
TEST(InviteInfoJson, KeepsTheTokenAskedAbout) {
    const InviteInfo info =
        InviteInfo::fromJson(Json::parse(R"({"signsInWith": ["google", 3], "email": "n@e.test",
        "business": "North Bakery", "role": "member", "invitedBy": "Adam", "hasAccount": true})"),
                             "tok-1");
    EXPECT_EQ(info.token, "tok-1");
    // The number 3 in the list is kept as the text "3"; it neither fails the read nor gets
    // dropped.
    EXPECT_EQ(info.signsInWith, (QStringList{"google", "3"}));
    EXPECT_EQ(info.email, "n@e.test");
    EXPECT_EQ(info.business, "North Bakery");
    EXPECT_EQ(info.role, "member");
    EXPECT_EQ(info.invitedBy, QString("Adam"));
    EXPECT_TRUE(info.hasAccount);

    // The text "true" is not a JSON boolean, so hasAccount stays false. Keys that are missing give
    // an empty list and an absent invitedBy.
    const InviteInfo bare = InviteInfo::fromJson(Json{{"hasAccount", "true"}}, "tok-2");
    EXPECT_TRUE(bare.signsInWith.isEmpty());
    EXPECT_FALSE(bare.hasAccount);
    EXPECT_FALSE(bare.invitedBy);
    // A missing signsInWith is fine, but one that is present must be a list: a bare text throws
    // and is not taken as a list of one.
    EXPECT_THROW(InviteInfo::fromJson(Json{{"signsInWith", "google"}}, "t"), ApiException);
}

TEST(InviteListJson, WaitingNeedsBothFlags) {
    struct Case {
        const char* json;
        std::size_t invites;
        bool unverified, waiting;
    };
    // An unverified address alone does not mean waiting: the third row has emailUnverified true
    // and waiting false. In the last row the text "true" and the number 1 both read as false, as
    // neither is a boolean.
    const std::vector<Case> cases = {
        {R"({})", 0, false, false},
        {R"({"invites": [{"id": "a"}, {"id": "b"}]})", 2, false, false},
        {R"({"invites": [], "emailUnverified": true, "waiting": false})", 0, true, false},
        {R"({"invites": [], "emailUnverified": true, "waiting": true})", 0, true, true},
        {R"({"emailUnverified": "true", "waiting": 1})", 0, false, false},
    };
    for (const Case& c : cases) {
        const InviteList list = InviteList::fromJson(Json::parse(c.json));
        EXPECT_EQ(list.invites.size(), c.invites) << c.json;
        EXPECT_EQ(list.unverified, c.unverified) << c.json;
        EXPECT_EQ(list.waiting, c.waiting) << c.json;
    }
    const InviteList full =
        InviteList::fromJson(Json::parse(R"({"invites": [{"id": "inv_1", "business": "Cafe",
        "role": "admin", "section": "counter", "invitedBy": "Olivia", "expiresAt": "2026-11-01T00:00:00Z"}]})"));
    // Stops the test here if the list is empty, since indexing invites[0] below would then be
    // undefined behaviour.
    ASSERT_EQ(full.invites.size(), 1u);
    EXPECT_EQ(full.invites[0].id, "inv_1");
    EXPECT_EQ(full.invites[0].business, "Cafe");
    EXPECT_EQ(full.invites[0].role, "admin");
    EXPECT_EQ(full.invites[0].section, QString("counter"));
    EXPECT_EQ(full.invites[0].invitedBy, QString("Olivia"));
    // The list is read whole or not at all: the valid entry "a" does not survive the stray 7
    // beside it, and a single object in place of the list is refused.
    for (const char* broken : {R"({"invites": {"id": "a"}})", R"({"invites": [{"id": "a"}, 7]})"}) {
        EXPECT_THROW(InviteList::fromJson(Json::parse(broken)), ApiException) << broken;
    }
}

TEST(BusinessTermsJson, StatusAndChange) {
    const BusinessTermsStatus status = BusinessTermsStatus::fromJson(Json::parse(R"({"accepted": true,
        "canAccept": true, "version": "2026-10-26", "change": {"effectiveOn": "2026-12-01T00:00:00Z",
        "text": "New fees", "url": "https://example.test/terms/v2"}})"));
    EXPECT_TRUE(status.accepted);
    EXPECT_TRUE(status.canAccept);
    EXPECT_EQ(status.version, QString("2026-10-26"));
    ASSERT_TRUE(status.change);
    EXPECT_EQ(status.change->effectiveOn, QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(status.change->text, "New fees");
    EXPECT_EQ(status.change->url, "https://example.test/terms/v2");

    // Wrong types do not fail this read. The number 3 is dropped as a version, unlike the sign-in
    // list above, where a number turns into text.
    const BusinessTermsStatus loose =
        BusinessTermsStatus::fromJson(Json::parse(R"({"accepted": "true", "canAccept": 1, "version": 3})"));
    EXPECT_FALSE(loose.accepted);
    EXPECT_FALSE(loose.canAccept);
    EXPECT_FALSE(loose.version);
    EXPECT_FALSE(loose.change);

    struct Case {
        const char* name;
        const char* change;
        bool exists;
    };
    // A change exists when it has non-empty text and a date given as text that parses. A missing
    // time zone does not spoil the date, but a number in its place does.
    const std::vector<Case> cases = {
        {"no text", R"({"effectiveOn": "2026-12-01T00:00:00Z"})", false},
        {"empty text", R"({"effectiveOn": "2026-12-01T00:00:00Z", "text": ""})", false},
        {"a date that does not parse", R"({"effectiveOn": "next month", "text": "x"})", false},
        {"a date that is a number", R"({"effectiveOn": 1764547200000, "text": "x"})", false},
        {"not an object", R"("New fees")", false},
        {"null", "null", false},
        {"a date without a time zone", R"({"effectiveOn": "2026-12-01T09:30:00", "text": "x"})", true},
    };
    // An unusable change has to come back as an empty optional: an exception would end the test,
    // not just fail the row.
    for (const Case& c : cases)
        EXPECT_EQ(BusinessTermsChange::fromJson(Json::parse(c.change)).has_value(), c.exists) << c.name;

    // Without an address of its own, the change points at the region's public terms page.
    const auto change =
        BusinessTermsChange::fromJson(Json::parse(R"({"effectiveOn": "2026-12-01T00:00:00Z", "text": "x"})"));
    ASSERT_TRUE(change);
    // The expected address is built from siteBaseUrl() because the site depends on the region. The
    // https check after it makes sure the shared base is a full address, which equality alone
    // would not show.
    EXPECT_EQ(change->url, siteBaseUrl() + "/terms/");
    EXPECT_TRUE(change->url.startsWith("https://")) << change->url.toStdString();
}
