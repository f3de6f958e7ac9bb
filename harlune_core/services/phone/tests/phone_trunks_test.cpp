/*
 * Checks how the phone service creates SIP trunks and dispatch rules, and what it remembers so
 * that it doesn't create them twice. Outgoing trunks are kept by key in trunkIds(); incoming lines
 * need a trunk and then a rule, and are noted in linesSetUp() once done. reset() clears both.
 * Tests queue the peer's answers in the order the requests will arrive and count the recorded
 * requests to prove that nothing extra was sent. Overlapping calls are made by starting two
 * coroutines while a slow answer holds up the first.
 */
#include "harlune_core/services/phone/tests/phone_fixture.h"

#include <QFile>

namespace harlune::testing {
namespace {

using platform::testing::HttpPeer;

// Gives the text as a JSON string with its quotes and escapes, so a secret can be spliced into an
// expected body whatever characters it holds.
std::string quoted(const QString& text) {
    return platform::dumpJson(Json(platform::toStdString(text)));
}

class PhoneTrunks : public PhoneTest {
protected:
    // Reads the value from the engine under test, so the expected bodies hold the same secrets as
    // the requests do.
    QString secret(const char* name) {
        return voice.secrets().gatewaySecrets().value(QString::fromLatin1(name));
    }

    // Serves the SIP service's configuration with TLS, as a start with a certificate does.
    void useTls() {
        // The file has to exist before writeSipConfig() runs; sipTls() is then checked so that a
        // TLS row can't go on without it. The content needn't be a real certificate for this. A
        // failed ASSERT leaves this helper, not the test that called it.
        QFile cert(voice.sipCertFile());
        ASSERT_TRUE(cert.open(QIODevice::WriteOnly));
        cert.write("cert");
        cert.close();
        voice.writeSipConfig();
        ASSERT_TRUE(voice.sipTls());
    }

    // Starts `first`, then `second` while the first still waits, and runs both to their end.
    using Step = std::function<QCoro::Task<void>()>;
    // A QCoro task runs as soon as it is called, up to its first wait, so first() has begun before
    // second() is called. The steps are taken by reference and must outlive both tasks, because a
    // coroutine lambda reads its captures from the function object. Temporaries passed in the call
    // live long enough.
    void runTogether(const Step& first, const Step& second) {
        QCoro::Task<void> started = first();
        QCoro::Task<void> next = second();
        // The tasks are moved in as parameters, which the coroutine keeps in its own frame, so the
        // lambda needs no captures. If the first task throws, the second is not awaited here;
        // steps that are expected to fail catch their own errors.
        run([](QCoro::Task<void> a, QCoro::Task<void> b) -> QCoro::Task<void> {
            co_await std::move(a);
            co_await std::move(b);
        }(std::move(started), std::move(next)));
    }
};

TEST_F(PhoneTrunks, OutboundTrunkBodiesAndKeysPerProvider) {
    struct Case {
        const char* name;
        Json line;
        bool tls;
        std::string body;
        QString key;
    };
    const QString user = secret("outboundUser");
    const QString pass = secret("outboundPass");
    const Case cases[] = {
        {"own number", Json{{"provider", "sip"}, {"lineId", 12}, {"number", "+441234"}}, false,
         "{\"trunk\":{\"name\":\"My number "
         "+441234\",\"address\":\"127.0.0.1:5092\",\"transport\":\"SIP_TRANSPORT_TCP\","
         "\"numbers\":[\"+441234\"],\"auth_username\":" +
             quoted(user) + ",\"auth_password\":" + quoted(pass) +
             ",\"headers\":{\"X-HL-Line\":\"line12\"}}}",
         "sipgw|12|+441234|" + user},
        {"landline with port and sign-in",
         Json{{"provider", "fxo"},
              {"lineId", 3},
              {"number", "+441234"},
              {"host", "192.168.1.40:5062"},
              {"gatewayUser", "gw"},
              {"gatewayPass", "pw"}},
         false,
         "{\"trunk\":{\"name\":\"Landline "
         "+441234\",\"address\":\"192.168.1.40:5062\",\"numbers\":[\"+441234\"],"
         "\"auth_username\":\"gw\",\"auth_password\":\"pw\",\"transport\":\"SIP_TRANSPORT_UDP\"}}",
         "fxo|192.168.1.40:5062|+441234"},
        {"landline with a password only",
         Json{{"provider", "fxo"},
              {"lineId", 3},
              {"number", "+441234"},
              {"host", "192.168.1.40"},
              {"gatewayUser", ""},
              {"gatewayPass", "pw"}},
         false,
         "{\"trunk\":{\"name\":\"Landline "
         "+441234\",\"address\":\"192.168.1.40:5060\",\"numbers\":[\"+441234\"],"
         "\"auth_password\":\"pw\",\"transport\":\"SIP_TRANSPORT_UDP\"}}",
         "fxo|192.168.1.40|+441234"},
        {"landline without sign-in",
         Json{{"provider", "fxo"},
              {"number", "+44"},
              {"host", "gw.lan"},
              {"gatewayUser", ""},
              {"gatewayPass", ""}},
         false,
         "{\"trunk\":{\"name\":\"Landline +44\",\"address\":\"gw.lan:5060\",\"numbers\":[\"+44\"],"
         "\"transport\":\"SIP_TRANSPORT_UDP\"}}",
         "fxo|gw.lan|+44"},
        {"twilio over TCP",
         Json{{"provider", "twilio"},
              {"lineId", 4},
              {"number", "+15551234567"},
              {"sipDomain", "hl-a.pstn.twilio.com"},
              {"sipUser", "u"},
              {"sipPass", "p"}},
         false,
         "{\"trunk\":{\"name\":\"Twilio "
         "+15551234567\",\"address\":\"hl-a.pstn.twilio.com\",\"numbers\":[\"+15551234567\"],"
         "\"auth_username\":\"u\",\"auth_password\":\"p\",\"transport\":\"SIP_TRANSPORT_TCP\"}}",
         "hl-a.pstn.twilio.com|+15551234567"},
        {"twilio over TLS",
         Json{{"provider", "twilio"},
              {"lineId", 4},
              {"number", "+15551234567"},
              {"sipDomain", "hl-b.pstn.twilio.com"},
              {"sipUser", "u"},
              {"sipPass", "p"}},
         true,
         "{\"trunk\":{\"name\":\"Twilio "
         "+15551234567\",\"address\":\"hl-b.pstn.twilio.com\",\"numbers\":[\"+15551234567\"],"
         "\"auth_username\":\"u\",\"auth_password\":\"p\",\"transport\":\"SIP_TRANSPORT_TLS\"}}",
         "hl-b.pstn.twilio.com|+15551234567"},
    };
    // Counts the rows and also indexes the recorded requests, which works because each row sends
    // exactly one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing turns TLS off again, so the rows without it must come before this one. The two
        // Twilio rows use different domains; with the same key the second would get the kept trunk
        // and send nothing.
        if (c.tls)
            useTls();
        const std::string id = "ST_" + std::to_string(n);
        // Either spelling of the id is read.
        livekit.then(HttpPeer::json(Json{{n % 2 ? "sipTrunkId" : "sip_trunk_id", id}}));
        EXPECT_EQ(run(phone.outboundTrunk(c.line)).toStdString(), id);
        // Guards target(n) and body(n), and shows that the row wasn't answered from a trunk made
        // by an earlier row.
        ASSERT_EQ(livekit.seen().size(), std::size_t(n + 1));
        EXPECT_EQ(target(n), "/twirp/livekit.SIP/CreateSIPOutboundTrunk");
        EXPECT_EQ(body(n), c.body);
        EXPECT_EQ(phone.trunkIds().value(c.key).toStdString(), id);
        ++n;
    }
}

TEST_F(PhoneTrunks, OneTrunkPerKeyUntilReset) {
    // There is no lineId here: a landline's outgoing trunk doesn't need one, unlike an own
    // number's.
    const Json line{{"provider", "fxo"}, {"number", "+441234"}, {"host", "192.168.1.40"}};
    livekit.then(trunkAnswer("ST_1"));
    livekit.then(trunkAnswer("ST_2"));
    livekit.then(trunkAnswer("ST_3"));
    EXPECT_EQ(run(phone.outboundTrunk(line)), "ST_1");
    // The same key again returns the kept id, so ST_2 is still waiting in the queue for the moved
    // line.
    EXPECT_EQ(run(phone.outboundTrunk(line)), "ST_1");
    EXPECT_EQ(livekit.seen().size(), 1u);

    Json moved = line;
    // A new host makes a new key and so a second trunk. The first one stays kept.
    moved["host"] = "192.168.1.41";
    EXPECT_EQ(run(phone.outboundTrunk(moved)), "ST_2");

    phone.reset();
    EXPECT_TRUE(phone.trunkIds().isEmpty());
    // After the reset the unchanged line is created anew. Three requests for four calls means that
    // just one call was answered from memory.
    EXPECT_EQ(run(phone.outboundTrunk(line)), "ST_3");
    EXPECT_EQ(livekit.seen().size(), 3u);
}

TEST_F(PhoneTrunks, TwoFirstCallsShareOneCreation) {
    const Json line{{"provider", "fxo"}, {"number", "+441234"}, {"host", "192.168.1.40"}};
    // The delay keeps the first creation open while the second call starts. One answer is queued
    // because the second call must wait for that result instead of sending its own request.
    livekit.then(HttpPeer::slow(std::chrono::milliseconds(200), trunkAnswer("ST_1")));
    QString first;
    QString second;
    runTogether([&]() -> QCoro::Task<void> { first = co_await phone.outboundTrunk(line); },
                [&]() -> QCoro::Task<void> { second = co_await phone.outboundTrunk(line); });
    EXPECT_EQ(first, "ST_1");
    EXPECT_EQ(second, "ST_1");
    EXPECT_EQ(livekit.seen().size(), 1u);

    // A failed creation fails both callers and leaves nothing behind for the next.
    Json other = line;
    // A new number gives a new key, so the trunk kept above doesn't answer for this line.
    other["number"] = "+449";
    livekit.then(HttpPeer::slow(std::chrono::milliseconds(200), refusal("sip status: 403 Forbidden", 500)));
    QStringList errors;
    // Each attempt catches its own error; otherwise the first failure would end runTogether()
    // before the second was awaited.
    const auto attempt = [&]() -> QCoro::Task<void> {
        try {
            co_await phone.outboundTrunk(other);
        } catch (const PhoneError& error) {
            errors.append(error.message());
        }
    };
    runTogether(attempt, attempt);
    // Two equal entries: both callers got the error, though one request was refused.
    EXPECT_EQ(errors, QStringList(2, "Your phone provider refused the call: sip status: 403 Forbidden"));
    EXPECT_EQ(livekit.seen().size(), 2u);
    livekit.then(trunkAnswer("ST_2"));
    // The failure wasn't remembered, so this call sends a fresh request and succeeds.
    EXPECT_EQ(run(phone.outboundTrunk(other)), "ST_2");
}

TEST_F(PhoneTrunks, TrunkMadeBeforeAResetIsNotKept) {
    const Json line{{"provider", "fxo"}, {"number", "+441234"}, {"host", "192.168.1.40"}};
    livekit.then(HttpPeer::slow(std::chrono::milliseconds(200), trunkAnswer("ST_old")));
    livekit.then(trunkAnswer("ST_new"));
    runTogether([&]() -> QCoro::Task<void> { co_await phone.outboundTrunk(line); },
                [&]() -> QCoro::Task<void> {
                    // Runs while the answer with ST_old is still on its way. When that answer
                    // arrives, its id must not be stored, or the cleared table would hold a trunk
                    // from before the reset.
                    phone.reset();
                    co_return;
                });
    EXPECT_TRUE(phone.trunkIds().isEmpty());
    EXPECT_EQ(run(phone.outboundTrunk(line)), "ST_new");
}

TEST_F(PhoneTrunks, BadLinesAndAnswers) {
    struct Case {
        const char* name;
        Json line;
        HttpPeer::Script answer;
        const char* expected;
    };
    // A null answer marks a line that must be refused before any request goes out. A lineId given
    // as the text "12" counts as no id, and a number given as 44 counts as no number. The last two
    // rows do reach the server, whose answer then lacks a usable id.
    const Case cases[] = {
        {"own number not saved", Json{{"provider", "sip"}, {"number", "+44"}}, nullptr,
         "This line isn’t saved yet."},
        {"own number with a text id", Json{{"provider", "sip"}, {"lineId", "12"}, {"number", "+44"}}, nullptr,
         "This line isn’t saved yet."},
        {"no number", Json{{"provider", "sip"}, {"lineId", 12}}, nullptr, "This line has no phone number."},
        {"number not text", Json{{"provider", "fxo"}, {"host", "1.2.3.4"}, {"number", 44}}, nullptr,
         "This line has no phone number."},
        {"answer without id", Json{{"provider", "fxo"}, {"host", "1.2.3.4"}, {"number", "+44"}},
         HttpPeer::json(Json{{"name", "x"}}), "The SIP service's answer had no trunk id."},
        {"id not text", Json{{"provider", "fxo"}, {"host", "1.2.3.5"}, {"number", "+44"}},
         HttpPeer::json(Json{{"sip_trunk_id", 7}}), "The SIP service's answer had no trunk id."},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        // An answer is queued just for rows that send a request, and the running count then proves
        // that the others sent nothing.
        if (c.answer) {
            livekit.then(c.answer);
            ++sent;
        }
        EXPECT_EQ(phoneError(phone.outboundTrunk(c.line)), QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(livekit.seen().size(), sent) << c.name;
    }
    // An answer without a usable id must not leave an entry behind, or later calls would be given
    // an empty trunk.
    EXPECT_TRUE(phone.trunkIds().isEmpty());
}

TEST_F(PhoneTrunks, InboundBodiesAndKeysPerProvider) {
    const QString user = secret("livekitUser");
    const QString pass = secret("livekitPass");
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> setUp;
        std::string trunk;
        std::string rule;
        QString key;
    };
    const Json fxo{{"provider", "fxo"},
                   {"number", "+441234"},
                   {"host", " 192.168.1.40 :5062"},
                   {"sipUser", "dev"},
                   {"sipPass", "devpw"}};
    const Json twilio{{"provider", "twilio"}, {"number", "+15551234567"}};
    const Json own{{"provider", "sip"}, {"number", "+442071234567"}};
    // The line id passed in becomes part of the room prefix, so id 12 gives rooms starting with
    // "pstn-in-12-". A landline is recognised by its address and sends an empty number list; the
    // other two send their number and accept calls from 127.0.0.1. The keys differ as well:
    // "fxo:12", the bare Twilio number, and "sipgw:7:" followed by the number.
    const Case cases[] = {
        {"landline", [&] { return phone.addFxoLine(fxo, 12); },
         "{\"trunk\":{\"name\":\"Landline "
         "+441234\",\"numbers\":[],\"allowed_addresses\":[\"192.168.1.40/32\"],"
         "\"auth_username\":\"dev\",\"auth_password\":\"devpw\"}}",
         "{\"rule\":{\"dispatch_rule_individual\":{\"room_prefix\":\"pstn-in-12-\"}},\"trunk_ids\":[\"ST_"
         "in\"],"
         "\"name\":\"Answer landline +441234\"}",
         "fxo:12"},
        {"twilio", [&] { return phone.addTwilioLine(twilio, 4); },
         "{\"trunk\":{\"name\":\"Twilio +15551234567\",\"numbers\":[\"+15551234567\"],"
         "\"allowed_addresses\":[\"127.0.0.1/32\"]}}",
         "{\"rule\":{\"dispatch_rule_individual\":{\"room_prefix\":\"pstn-in-4-\"}},\"trunk_ids\":[\"ST_in\"]"
         ","
         "\"name\":\"Answer +15551234567\"}",
         "+15551234567"},
        {"own number", [&] { return phone.addGatewayLine(own, 7); },
         "{\"trunk\":{\"name\":\"My number +442071234567\",\"numbers\":[\"+442071234567\"],"
         "\"allowed_addresses\":[\"127.0.0.1/32\"],\"auth_username\":" +
             quoted(user) + ",\"auth_password\":" + quoted(pass) +
             ",\"headers_to_attributes\":{\"X-HL-Line\":\"hl.line\"}}}",
         "{\"rule\":{\"dispatch_rule_individual\":{\"room_prefix\":\"pstn-in-7-\"}},\"trunk_ids\":[\"ST_in\"]"
         ","
         "\"name\":\"Answer my number +442071234567\"}",
         "sipgw:7:+442071234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = livekit.seen().size();
        // The trunk's answer must come first, since the rule names its id in trunk_ids.
        livekit.then(trunkAnswer("ST_in"));
        livekit.then(HttpPeer::json(Json{{"sip_dispatch_rule_id", "SDR_1"}}));
        run(c.setUp());
        ASSERT_EQ(livekit.seen().size(), before + 2);
        EXPECT_EQ(target(before), "/twirp/livekit.SIP/CreateSIPInboundTrunk");
        EXPECT_EQ(body(before), c.trunk);
        EXPECT_EQ(target(before + 1), "/twirp/livekit.SIP/CreateSIPDispatchRule");
        EXPECT_EQ(body(before + 1), c.rule);
        EXPECT_TRUE(phone.linesSetUp().contains(c.key));
        // Once set up, a line sends nothing more.
        run(c.setUp());
        EXPECT_EQ(livekit.seen().size(), before + 2);
    }
    phone.reset();
    EXPECT_TRUE(phone.linesSetUp().isEmpty());
    livekit.then(trunkAnswer("ST_again"));
    livekit.then(HttpPeer::json(Json::object()));
    // After the reset the own number is set up again from the start: three lines with two requests
    // each make 6, and these two make 8. The rule's answer may be an empty object.
    run(cases[2].setUp());
    EXPECT_EQ(livekit.seen().size(), 8u);
}

TEST_F(PhoneTrunks, LandlineNeedsTheDevicesIpAddress) {
    // Covers host names with and without a port, too few and too many parts, a part above 255, an
    // empty host, IPv6 and trailing text. The incoming trunk allows callers by address, so a name
    // won't do here, although the outgoing trunk accepts one such as "gw.lan".
    for (const char* host : {"gateway.local", "gateway.local:5060", "192.168.1", "192.168.1.300", "", "::1",
                             "192.168.1.40x", "1.2.3.4.5"}) {
        const Json line{{"provider", "fxo"}, {"number", "+44"}, {"host", host}};
        EXPECT_EQ(phoneError(phone.addFxoLine(line, 2)),
                  "The gateway address should be its IP address on your network, e.g. 192.168.1.40.")
            << host;
    }
    EXPECT_TRUE(livekit.seen().empty());
}

TEST_F(PhoneTrunks, ConflictingInboundCountsAsDoneForTwilioAndOwnNumbers) {
    const Json twilio{{"provider", "twilio"}, {"number", "+15551234567"}};
    const Json own{{"provider", "sip"}, {"number", "+442071234567"}};
    const Json fxo{{"provider", "fxo"}, {"number", "+441234"}, {"host", "192.168.1.40"}};
    const auto conflict = refusal("Conflicting inbound SIP Trunks: \"ST_a\" and \"ST_b\"", 400);

    // One answer is enough: when the trunk conflicts, the line is marked as done and no rule is
    // requested.
    livekit.then(conflict);
    run(phone.addTwilioLine(twilio, 4));
    EXPECT_TRUE(phone.linesSetUp().contains("+15551234567"));

    // The rule's refusal counts the same.
    livekit.then(trunkAnswer("ST_own"));
    livekit.then(conflict);
    run(phone.addGatewayLine(own, 7));
    EXPECT_TRUE(phone.linesSetUp().contains("sipgw:7:+442071234567"));

    livekit.then(conflict);
    // A landline treats the same conflict as an error and stays unmarked, so a later attempt will
    // try again.
    EXPECT_EQ(phoneError(phone.addFxoLine(fxo, 2)),
              "The call didn’t go through: Conflicting inbound SIP Trunks: \"ST_a\" and \"ST_b\"");
    EXPECT_FALSE(phone.linesSetUp().contains("fxo:2"));
    // One request for Twilio, two for the own number and one for the landline.
    EXPECT_EQ(livekit.seen().size(), 4u);

    // Other refusals reach the caller.
    livekit.then(refusal("twirp error: 401 unauthorized", 401));
    EXPECT_EQ(phoneError(phone.addTwilioLine(Json{{"number", "+1999"}}, 5)),
              "Your phone provider refused the call: twirp error: 401 unauthorized");
    EXPECT_FALSE(phone.linesSetUp().contains("+1999"));
}

TEST_F(PhoneTrunks, RetryAfterAFailedRuleReusesTheTrunk) {
    const Json fxo{{"provider", "fxo"}, {"number", "+441234"}, {"host", "192.168.1.40"}};
    livekit.then(trunkAnswer("ST_in"));
    // The trunk now exists but its rule failed. The line must not count as set up, yet the trunk's
    // id has to be remembered.
    livekit.then(refusal("internal error", 500));
    EXPECT_EQ(phoneError(phone.addFxoLine(fxo, 2)), "The call didn’t go through: internal error");
    EXPECT_FALSE(phone.linesSetUp().contains("fxo:2"));

    livekit.then(HttpPeer::json(Json::object()));
    run(phone.addFxoLine(fxo, 2));
    ASSERT_EQ(livekit.seen().size(), 3u);
    // The third request is the rule, not another trunk, and it carries the id from the failed
    // attempt. A second trunk for the same line could conflict with the first.
    EXPECT_EQ(target(2), "/twirp/livekit.SIP/CreateSIPDispatchRule");
    EXPECT_NE(body(2).find("\"trunk_ids\":[\"ST_in\"]"), std::string::npos);
    EXPECT_TRUE(phone.linesSetUp().contains("fxo:2"));
}

TEST_F(PhoneTrunks, TwilioSetUpsRunOneAtATime) {
    const Json a{{"provider", "twilio"}, {"number", "+1555000001"}};
    const Json b{{"provider", "twilio"}, {"number", "+1555000002"}};
    // The first set-up fails slowly; the second still runs, and only after it.
    livekit.then(HttpPeer::slow(std::chrono::milliseconds(200), refusal("boom", 500)));
    livekit.then(trunkAnswer("ST_b"));
    livekit.then(HttpPeer::json(Json::object()));
    QString firstError;
    runTogether(
        [&]() -> QCoro::Task<void> {
            try {
                co_await phone.addTwilioLine(a, 1);
            } catch (const PhoneError& error) {
                firstError = error.message();
            }
        },
        [&] { return phone.addTwilioLine(b, 2); });
    EXPECT_EQ(firstError, "The call didn’t go through: boom");
    // The failed set-up took one request and the second took two. Its trunk and rule follow the
    // refusal, so a failure doesn't block whoever is waiting.
    ASSERT_EQ(livekit.seen().size(), 3u);
    EXPECT_NE(body(0).find("+1555000001"), std::string::npos);
    EXPECT_NE(body(1).find("+1555000002"), std::string::npos);
    // The whole set is compared, which also shows that the failed number wasn't marked.
    EXPECT_EQ(phone.linesSetUp(), QSet<QString>{"+1555000002"});

    // The same number twice at once: the second finds it done and sends nothing.
    livekit.then(HttpPeer::slow(std::chrono::milliseconds(100), trunkAnswer("ST_a")));
    livekit.then(HttpPeer::json(Json::object()));
    runTogether([&] { return phone.addTwilioLine(a, 1); }, [&] { return phone.addTwilioLine(a, 1); });
    // Two more requests after the three above: the trunk and rule of the first call.
    EXPECT_EQ(livekit.seen().size(), 5u);
    EXPECT_TRUE(phone.linesSetUp().contains("+1555000001"));
}

} // namespace
} // namespace harlune::testing
