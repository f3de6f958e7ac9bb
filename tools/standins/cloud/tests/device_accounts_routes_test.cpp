#include "tools/standins/cloud/tests/standin_calls.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kDeviceAccounts = QStringLiteral("/api/t/biz_bakery/device-accounts");

class CloudStandinDeviceAccountsTest : public ::testing::Test {
protected:
    // An empty access stands for the owner, so this helper cannot send a request without a token.
    Answer act(const Json& body, const QString& access = {}) {
        return calls.post(kDeviceAccounts, body, access.isEmpty() ? owner : access);
    }
    // A wrong status is recorded without stopping the test. A reply object without "devices"
    // counts as an empty list.
    Json devices() {
        const Answer answer = calls.call("GET", kDeviceAccounts, std::nullopt, owner);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.json.value("devices", Json::array());
    }
    // Without an email the body carries an explicit null, not a missing member. The device type
    // and app are fixed because the tests that vary them build their own bodies.
    Answer create(const char* name, const Json& email = Json()) {
        const Answer answer = act(Json{{"action", "create"},
                                       {"name", name},
                                       {"device_type", "shared"},
                                       {"app_id", 7},
                                       {"email", email}});
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer;
    }
    // The device page's path and query of a setup link the stand-in made.
    QString linkPath(const Answer& answer) {
        const QUrl url(answer.text("setup_url"));
        return url.path() + u'?' + url.query(QUrl::FullyEncoded);
    }
    // Posts the code as the page's form would, URL-encoded and without an authorization header,
    // since a device being set up has no account yet.
    Answer typeCode(const QString& code) {
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("code"), code);
        return calls.raw("POST", QStringLiteral("/device"), form.toString(QUrl::FullyEncoded).toUtf8(),
                         {{"content-type", "application/x-www-form-urlencoded"}});
    }

    // The order of these three counts: calls needs the URL of cloud, and owner is fetched through
    // both.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
};

// Follows one device, "Front till", through its whole life. The two others are there to show that
// an invitation is optional and that a removal takes only the named device.
TEST_F(CloudStandinDeviceAccountsTest, CreatesListsRenamesSignsOutAndRemoves) {
    EXPECT_EQ(devices(), Json::array());
    const Answer made = create("Front till", "till@bakery.example.test");
    EXPECT_EQ(made.json["device"]["name"], "Front till");
    EXPECT_TRUE(made.json["email_sent"].get<bool>());
    EXPECT_TRUE(QUrl(made.text("setup_url")).path() == u"/device") << made.body.constData();
    EXPECT_FALSE(made.text("setup_code").isEmpty());
    // An address that cannot be delivered to: the device is made, the invitation is not sent.
    EXPECT_FALSE(create("Kiosk", "nobody@mail.invalid").json["email_sent"].get<bool>());
    // No address at all gives the same result as one that cannot be reached: a device without an
    // invitation.
    EXPECT_FALSE(create("Spare", Json()).json["email_sent"].get<bool>());

    Json listed = devices();
    ASSERT_EQ(listed.size(), 3u) << listed.dump();
    // A copy, because listed is assigned again after the device signs in.
    const Json first = listed[0];
    EXPECT_EQ(first["name"], "Front till");
    EXPECT_EQ(first["device_type"], "shared");
    EXPECT_EQ(first["app_id"], 7);
    EXPECT_EQ(first["signed_in"], false);
    EXPECT_EQ(first["online"], false);
    // A device that has not signed in has no last-seen time, and becomes a text value only after
    // the link is opened.
    EXPECT_TRUE(first["last_seen_at"].is_null());
    const std::string id = first["id"].get<std::string>();

    // Spaces around a name are trimmed before it is stored.
    EXPECT_EQ(act(Json{{"action", "rename"}, {"id", id}, {"name", "  Back till  "}}).status, 200);
    EXPECT_EQ(devices()[0]["name"], "Back till");

    // The link signs the device in; it is online until it has not been seen for a while.
    ASSERT_EQ(calls.raw("GET", linkPath(made)).status, 200);
    listed = devices();
    EXPECT_EQ(listed[0]["signed_in"], true);
    EXPECT_EQ(listed[0]["online"], true);
    EXPECT_TRUE(listed[0]["last_seen_at"].is_string());
    // 180 seconds without a request from the device are enough for it to count as offline.
    cloud.advanceClock(3 * 60);
    EXPECT_EQ(devices()[0]["online"], false);

    EXPECT_EQ(act(Json{{"action", "sign_out"}, {"id", id}}).status, 200);
    EXPECT_EQ(devices()[0]["signed_in"], false);
    EXPECT_EQ(act(Json{{"action", "remove"}, {"id", id}}).status, 200);
    // Three were made and one removed. Removing the same id again is a 404, not a repeated
    // success.
    EXPECT_EQ(devices().size(), 2u);
    EXPECT_EQ(act(Json{{"action", "remove"}, {"id", id}}).status, 404);
}

// The steps share one device and one clock, so their order matters: the checks that need a live
// setup come before the clock is moved.
TEST_F(CloudStandinDeviceAccountsTest, ASetupWorksOnceWithinFifteenMinutesAndANewOneReplacesIt) {
    const Answer made = create("Counter");
    const std::string id = devices()[0]["id"].get<std::string>();

    // The link once; then neither it nor the code of the same setup.
    EXPECT_EQ(calls.raw("GET", linkPath(made)).status, 200);
    EXPECT_EQ(calls.raw("GET", linkPath(made)).status, 410);
    // Link and code are two ways into one setup, so using the link spends the code as well.
    EXPECT_EQ(typeCode(made.text("setup_code")).status, 410);

    // The code once, in lower case and without its dash.
    const Answer again = act(Json{{"action", "setup_code"}, {"id", id}});
    ASSERT_EQ(again.status, 200) << again.body.constData();
    // People type codes loosely, so case and dash must not matter. The typed form is kept for the
    // search of the record at the end.
    const QString typed = again.text("setup_code").toLower().remove(u'-');
    EXPECT_EQ(typeCode(typed).status, 200);
    EXPECT_EQ(typeCode(typed).status, 410);

    // A second setup code ends the first.
    const Answer older = act(Json{{"action", "setup_code"}, {"id", id}});
    // Asked for while the older setup is still unused, so the refusals below come from the
    // replacement and not from use or age.
    const Answer newer = act(Json{{"action", "setup_code"}, {"id", id}});
    EXPECT_NE(older.text("setup_code"), newer.text("setup_code"));
    EXPECT_EQ(typeCode(older.text("setup_code")).status, 410);
    EXPECT_EQ(calls.raw("GET", linkPath(older)).status, 410);

    // Fifteen minutes on the stand-in's clock, and not a second more.
    cloud.advanceClock(15 * 60 - 1);
    const Answer late = act(Json{{"action", "setup_code"}, {"id", id}});
    // late is now 901 seconds old, one past the 900 allowed. newer was made before the first step
    // as well, so it is 899 + 901 = 1800 seconds old.
    cloud.advanceClock(15 * 60 + 1);
    EXPECT_EQ(typeCode(late.text("setup_code")).status, 410);
    EXPECT_EQ(calls.raw("GET", linkPath(late)).status, 410);
    EXPECT_EQ(typeCode(newer.text("setup_code")).status, 410);

    // The page without a setup asks for the code; a made-up token or code is refused.
    const Answer page = calls.raw("GET", QStringLiteral("/device"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("name=\"code\""));
    EXPECT_EQ(calls.raw("GET", QStringLiteral("/device?token=made-up")).status, 410);
    // An unknown code and an empty one get the same 410 as a spent or expired one.
    EXPECT_EQ(typeCode(QStringLiteral("ABCD-EFGH")).status, 410);
    EXPECT_EQ(typeCode(QString()).status, 410);

    // Neither the link's token nor anything of the setup is left in the record.
    const QString record = QString::fromStdString(cloud.requests().dump());
    // The token was sent in a query and the code in a form earlier in this test, so finding
    // neither shows that the record leaves them out.
    EXPECT_FALSE(record.contains(QUrlQuery(QUrl(made.text("setup_url"))).queryItemValue("token")));
    EXPECT_FALSE(record.contains(typed));
}

// Each refusal has to name the member at fault, so the create cases send a full body in which the
// named field is the wrong one.
TEST_F(CloudStandinDeviceAccountsTest, RefusesBadBodiesWithTheFieldAtFault) {
    // The comma runs create() first and drops its answer, then reads the id of the device it made.
    const std::string id = (create("Tablet"), devices()[0]["id"].get<std::string>());
    struct Case {
        const char* name;
        Json body;
        int status;
        // Null where the answer is not expected to name a field; then only the status is checked.
        const char* field;
    };
    // Round brackets make 81 copies of x. Braces would make a string of two characters instead.
    const std::string eightyOne(81, 'x');
    const Case cases[] = {
        // The contract refuses a body without "action" before the route sees it.
        {"no action", Json{{"name", "x"}}, 400, nullptr},
        {"action not text", Json{{"action", 3}}, 400, "action"},
        {"unknown action", Json{{"action", "wipe"}, {"id", id}}, 400, "action"},
        {"empty name",
         Json{{"action", "create"},
              {"name", "   "},
              {"device_type", "shared"},
              {"app_id", 7},
              {"email", nullptr}},
         400, "name"},
        {"long name",
         Json{{"action", "create"},
              {"name", eightyOne},
              {"device_type", "shared"},
              {"app_id", 7},
              {"email", nullptr}},
         400, "name"},
        {"name not text", Json{{"action", "rename"}, {"id", id}, {"name", 5}}, 400, "name"},
        {"other kind",
         Json{{"action", "create"},
              {"name", "x"},
              {"device_type", "phone"},
              {"app_id", 7},
              {"email", nullptr}},
         400, "device_type"},
        {"app as text",
         Json{{"action", "create"},
              {"name", "x"},
              {"device_type", "shared"},
              {"app_id", "7"},
              {"email", nullptr}},
         400, "app_id"},
        {"bad email",
         Json{{"action", "create"},
              {"name", "x"},
              {"device_type", "self_service"},
              {"app_id", 7},
              {"email", "not an address"}},
         400, "email"},
        {"id missing", Json{{"action", "sign_out"}}, 400, "id"},
        {"id of no device", Json{{"action", "setup_code"}, {"id", "da_999"}}, 404, nullptr},
        {"id as number", Json{{"action", "remove"}, {"id", 1}}, 400, "id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = act(c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        if (c.field) {
            // The empty default turns a missing "field" into a failed comparison that prints the
            // body.
            EXPECT_EQ(answer.json["error"].value("field", std::string()), c.field) << answer.body.constData();
        }
    }
    // Sent raw because act() can only send valid JSON, so the bearer header has to be added by
    // hand.
    EXPECT_EQ(
        calls.raw("POST", kDeviceAccounts, "not json", {{"authorization", "Bearer " + owner.toLatin1()}})
            .status,
        400);
    // Only "Tablet" is left, so none of the refused create bodies made a device and the refused
    // remove took none.
    EXPECT_EQ(devices().size(), 1u);
}

// Three things are checked in turn: the account's role, the business in the path, and whether the
// business offers device accounts at all.
TEST_F(CloudStandinDeviceAccountsTest, OnlyOwnersAndAdminsOfABusinessThatOffersThem) {
    const std::string id = (create("Tablet"), devices()[0]["id"].get<std::string>());
    struct Case {
        const char* account;
        int status;
    };
    // Reading and changing follow the same rule: an admin may do both, while the baker, viewer and
    // driver accounts may do neither.
    for (const Case& c : {Case{"acct_admin", 200}, Case{"acct_baker", 403}, Case{"acct_viewer", 403},
                          Case{"acct_driver", 403}}) {
        SCOPED_TRACE(c.account);
        const QString access = accessTokenOf(cloud, calls, QString::fromLatin1(c.account));
        EXPECT_EQ(calls.call("GET", kDeviceAccounts, std::nullopt, access).status, c.status);
        EXPECT_EQ(act(Json{{"action", "rename"}, {"id", id}, {"name", "Taken"}}, access).status, c.status);
    }
    // Another business's owner does not reach this one's devices through their own business either.
    const Answer cafe = calls.post(QStringLiteral("/api/t/biz_cafe/device-accounts"),
                                   Json{{"action", "remove"}, {"id", id}}, owner);
    // The token is still the owner's, but the id is looked up within the business in the path, so
    // the device is not found there.
    EXPECT_EQ(cafe.status, 404);
    EXPECT_EQ(devices().size(), 1u);

    // Switching the offer off makes the list and the actions answer 404, even for the owner.
    cloud.control("POST", QStringLiteral("/_standin/device-accounts"),
                  Json{{"business", "biz_bakery"}, {"offered", false}});
    const Answer off = calls.call("GET", kDeviceAccounts, std::nullopt, owner);
    EXPECT_EQ(off.status, 404);
    EXPECT_EQ(off.code(), "not_found");
    EXPECT_EQ(act(Json{{"action", "remove"}, {"id", id}}).status, 404);
    cloud.control("POST", QStringLiteral("/_standin/device-accounts"),
                  Json{{"business", "biz_bakery"}, {"offered", true}});
    // The device is back once the offer is on again: switching off hides devices without deleting
    // them, and the remove sent meanwhile did nothing.
    EXPECT_EQ(devices().size(), 1u);
}

} // namespace
