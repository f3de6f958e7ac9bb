/*
 * Pins down how an account object turns into a line status, and the status into the sentence shown
 * for it. fromJson reduces the object to a state and a last error, which the tables compare with
 * ==, and label() words that pair. The last tests fix the text form of account ids and the tag
 * built from a line number.
 */
#include "harlune_core/services/sip_gateway/gateway_account.h"
#include "harlune_core/services/sip_gateway/line_tag.h"
#include "harlune_core/services/sip_gateway/sip_line_status.h"

#include <gtest/gtest.h>

using harlune::GatewayAccount;
using harlune::SipLineStatus;

TEST(SipLineStatus, LabelForEveryState) {
    struct Case {
        const char* state;
        const char* lastError;
        const char* label;
    };
    // The error text counts only with "failed", where an empty one drops the colon and shortens
    // the sentence. An unknown state such as "paused" gets the stopped wording and its error is
    // ignored.
    const Case cases[] = {
        {"registered", "", "Connected: calls to this number come here"},
        {"registering", "", "Signing in to your provider…"},
        {"failed", "403 Forbidden", "Couldn’t sign in: 403 Forbidden"},
        {"failed", "", "Couldn’t sign in to your provider"},
        {"off", "", "Off: calls go to your other phones as before"},
        {"stopped", "", "Not connected while the phone gateway is stopped"},
        {"paused", "something", "Not connected while the phone gateway is stopped"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SipLineStatus(c.state, c.lastError).label(), QString(c.label))
            << c.state << " " << c.lastError;
}

// A default status means stopped, unlike an account object that carries no status, which reads as
// registering.
TEST(SipLineStatus, NoStatusYetReadsAsStopped) {
    EXPECT_EQ(SipLineStatus(), SipLineStatus("stopped", ""));
    EXPECT_EQ(SipLineStatus().label(), "Not connected while the phone gateway is stopped");
}

TEST(SipLineStatus, FromAccountObject) {
    struct Case {
        const char* name;
        Json account;
        SipLineStatus status;
    };
    // A missing, empty, null or misshapen status falls back to registering. Values of another type
    // are kept as text: 3 becomes "3", an object its compact JSON.
    const Case cases[] = {
        {"full", Json::parse(R"({"id":"line1","status":{"state":"failed","last_error":"timeout"}})"),
         SipLineStatus("failed", "timeout")},
        {"no status", Json::parse(R"({"id":"line1"})"), SipLineStatus("registering", "")},
        {"empty status", Json::parse(R"({"status":{}})"), SipLineStatus("registering", "")},
        {"null state", Json::parse(R"({"status":{"state":null}})"), SipLineStatus("registering", "")},
        {"status not an object", Json::parse(R"({"status":"registered"})"), SipLineStatus("registering", "")},
        {"values not text", Json::parse(R"({"status":{"state":3,"last_error":{"code":408}}})"),
         SipLineStatus("3", R"({"code":408})")},
        {"not an object", Json::array(), SipLineStatus("registering", "")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SipLineStatus::fromJson(c.account), c.status) << c.name;
    EXPECT_EQ(SipLineStatus::fromJson(Json::parse(R"({"id":"x"})")).label(), "Signing in to your provider…");
}

TEST(SipLineStatus, AccountIdInTextForm) {
    EXPECT_EQ(GatewayAccount::fromJson(Json::parse(R"({"id":"line7"})")).id, "line7");
    // A numeric id becomes its digits, and a missing one an empty string.
    EXPECT_EQ(GatewayAccount::fromJson(Json::parse(R"({"id":7})")).id, "7");
    EXPECT_EQ(GatewayAccount::fromJson(Json::parse(R"({"status":{}})")).id, "");
}

TEST(SipLineStatus, LineTagIsLineAndId) {
    EXPECT_EQ(harlune::lineTag(7), "line7");
    EXPECT_EQ(harlune::lineTag(120), "line120");
}
