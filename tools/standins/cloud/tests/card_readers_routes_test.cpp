/*
 * Checks pairing, listing and forgetting a business's card readers. Readers paired through the
 * route join the three seeded ones, and the tests compare the ids in the list after each change.
 * The control route alters the bakery's setup midway, switching off test mode or replacing the
 * list. Owners and admins may change readers, while an ordinary member may just look.
 */
#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kBakeryReaders = QStringLiteral("/api/t/biz_bakery/card-readers");

class CloudStandinCardReadersTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer list(const QString& bearer) { return calls.call("GET", kBakeryReaders, std::nullopt, bearer); }
    // The path can be replaced, so the same body can be sent to a business that has no readers.
    Answer pair(const Json& body, const QString& bearer, const QString& path = kBakeryReaders) {
        return calls.post(path, body, bearer);
    }
    Answer forget(const QString& id, const QString& bearer) {
        return calls.call("DELETE", kBakeryReaders + u'/' + id, std::nullopt, bearer);
    }
    // Gives the ids in the order of the list, which the tests compare as well. An id that is not
    // text is written as JSON, so the number 7 becomes "7". The answer must hold "readers":
    // reading a missing key of a const JSON object is undefined.
    static std::vector<std::string> idsOf(const Answer& answer) {
        std::vector<std::string> ids;
        for (const Json& reader : answer.json["readers"])
            ids.push_back(reader["id"].is_string() ? reader["id"].get<std::string>() : reader["id"].dump());
        return ids;
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinCardReadersTest, ThePracticeCodePairsAnOnlineReaderAndAPairingCodeOneNotOnlineYet) {
    const QString owner = access("acct_owner");
    const Answer simulated = pair(Json{{"code", "simulated-wpe"}, {"label", "  Door  "}}, owner);
    ASSERT_EQ(simulated.status, 200) << simulated.body.constData();
    // The label comes back trimmed: "  Door  " is stored as "Door".
    EXPECT_EQ(simulated.json, (Json{{"id", "tmr_sim_1"},
                                    {"label", "Door"},
                                    {"online", true},
                                    {"device_type", "simulated_wisepos_e"}}));
    const Answer real = pair(Json{{"code", "apple-river-stone"}, {"label", "Till"}}, owner);
    ASSERT_EQ(real.status, 200) << real.body.constData();
    // The number at the end counts pairings of both kinds together: the practice reader took 1, so
    // this one gets 2.
    EXPECT_EQ(real.json["id"], "tmr_new_2");
    EXPECT_EQ(real.json["online"], false);
    // The list shows both after the seeded ones, in the order they were paired.
    EXPECT_EQ(idsOf(list(owner)),
              (std::vector<std::string>{"tmr_counter", "tmr_patio", "tmr_spare", "tmr_sim_1", "tmr_new_2"}));
}

TEST_F(CloudStandinCardReadersTest, WrongCodesNamesAndSwitchedOffReadersAreRefused) {
    const QString owner = access("acct_owner");
    // A code that is present but wrong gives invalid_code, while an empty code and a blank or
    // overlong name give invalid_request. Spaces around a code are not trimmed, unlike those
    // around a label. The name of 101 characters is refused for its length, and the last row is
    // refused just for sending label before code.
    const struct {
        const char* name;
        Json body;
        int status;
        const char* code;
    } cases[] = {
        {"typed with spaces", Json{{"code", " simulated-wpe"}, {"label", "Till"}}, 400, "invalid_code"},
        {"not three words", Json{{"code", "apple-river"}, {"label", "Till"}}, 400, "invalid_code"},
        {"capitals", Json{{"code", "Apple-River-Stone"}, {"label", "Till"}}, 400, "invalid_code"},
        {"empty code", Json{{"code", ""}, {"label", "Till"}}, 400, "invalid_request"},
        {"blank name", Json{{"code", "simulated-wpe"}, {"label", "   "}}, 400, "invalid_request"},
        {"long name", Json{{"code", "simulated-wpe"}, {"label", std::string(101, 'a')}}, 400,
         "invalid_request"},
        {"members out of order", Json{{"label", "Till"}, {"code", "simulated-wpe"}}, 400, "standin_contract"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const Answer answer = pair(one.body, owner);
        EXPECT_EQ(answer.status, one.status) << answer.body.constData();
        EXPECT_EQ(answer.code(), QLatin1String(one.code));
    }
    // The three seeded readers are still the whole list, so no refused pairing left anything
    // behind.
    EXPECT_EQ(list(owner).json["readers"].size(), 3u);

    // The practice reader is there only in test mode; a business without readers pairs none.
    cloud.control("POST", QStringLiteral("/_standin/hub"),
                  Json{{"business", "biz_bakery"}, {"cardReaders", {{"test", false}}}});
    // This is the body that pairs in the other tests; with test mode off, the same code counts as
    // unknown.
    EXPECT_EQ(pair(Json{{"code", "simulated-wpe"}, {"label", "Till"}}, owner).code(), u"invalid_code");
    const Answer off = pair(Json{{"code", "simulated-wpe"}, {"label", "Till"}}, owner,
                            QStringLiteral("/api/t/biz_cafe/card-readers"));
    // The owner is allowed in the cafe, so the answer is a conflict with its setup (409) and not a
    // refusal of the person.
    EXPECT_EQ(off.status, 409);
    EXPECT_EQ(off.code(), u"card_readers_off");
}

TEST_F(CloudStandinCardReadersTest, ForgettingTakesAReaderOffTheListByItsDecodedId) {
    const QString owner = access("acct_owner");
    const Answer paired = pair(Json{{"code", "simulated-wpe"}, {"label", "Door"}}, owner);
    ASSERT_EQ(paired.status, 200);
    Answer gone = forget(QStringLiteral("tmr_patio"), owner);
    ASSERT_EQ(gone.status, 200) << gone.body.constData();
    EXPECT_EQ(gone.json, (Json{{"ok", true}}));
    ASSERT_EQ(forget(QStringLiteral("tmr_sim_1"), owner).status, 200);
    // One seeded and one newly paired reader are gone, and the others keep their order.
    EXPECT_EQ(idsOf(list(owner)), (std::vector<std::string>{"tmr_counter", "tmr_spare"}));
    // Once gone, or never there: 404.
    EXPECT_EQ(forget(QStringLiteral("tmr_patio"), owner).status, 404);

    // An id is one segment, decoded: the client sends "a b" as "a%20b".
    cloud.control(
        "POST", QStringLiteral("/_standin/hub"),
        Json{{"business", "biz_bakery"},
             {"cardReaders",
              {{"readers", Json::array({Json{{"id", "a b"}, {"online", true}}, Json{{"id", 7}}})}}}});
    // "a" is the start of "a b", but an id has to match in full.
    EXPECT_EQ(forget(QStringLiteral("a"), owner).status, 404);
    ASSERT_EQ(forget(QStringLiteral("a b"), owner).status, 200);
    // The seeded id is the number 7, and the path can carry text only, so the two are matched by
    // their text.
    ASSERT_EQ(forget(QStringLiteral("7"), owner).status, 200);
    // An empty list also shows that the control call replaced the earlier readers instead of
    // adding to them.
    EXPECT_EQ(list(owner).json["readers"], Json::array());
}

TEST_F(CloudStandinCardReadersTest, OnlyTheOwnerAndAdminsPairOrForget) {
    const QString member = access("acct_section");
    EXPECT_EQ(pair(Json{{"code", "simulated-wpe"}, {"label", "Till"}}, member).status, 403);
    EXPECT_EQ(forget(QStringLiteral("tmr_patio"), member).status, 403);
    // The member may still read the list, and its count shows that the refused pairing and
    // forgetting changed nothing.
    EXPECT_EQ(list(member).json["readers"].size(), 3u);
    const QString admin = access("acct_admin");
    EXPECT_EQ(pair(Json{{"code", "simulated-wpe"}, {"label", "Till"}}, admin).status, 200);
    // The same body without a token is a 401, kept apart from the 403 for a known member without
    // the right.
    EXPECT_EQ(pair(Json{{"code", "simulated-wpe"}, {"label", "Till"}}, QString()).status, 401);
}

} // namespace
