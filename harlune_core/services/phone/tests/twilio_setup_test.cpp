/*
 * Checks how a phone line is set up at Twilio and given back, with an in-process fake standing for
 * Twilio's REST and trunking hosts. Most tests seed the fake, run ensureTrunk, claimNumber or
 * releaseNumber to completion, then compare the recorded requests, the fake's state and the
 * returned settings. The settings JSON carries state between steps: what ensureTrunk returns feeds
 * claimNumber, and what that returns feeds releaseNumber. The last test drives the same path
 * through the phone object instead of the set-up class.
 */
#include "harlune_core/services/phone/tests/phone_fixture.h"
#include "harlune_core/services/phone/twilio_names.h"
#include "harlune_core/services/phone/twilio_setup.h"
#include "harlune_core/services/voice_engine/phone_error.h"
#include "harlune_core/testing/twilio_fake.h"
#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gmock/gmock.h>

#include <QRegularExpression>

namespace harlune {
namespace {

using harlune::testing::TwilioFake;
using platform::http::Response;
using platform::testing::runTask;

const QString kTwilioAccount = QStringLiteral("AC0123456789abcdef0123456789abcdef");
const QString kTwilioToken = QStringLiteral("tok-5ecret-value");
const QString kTwilioNumber = QStringLiteral("+441234567890");

// A missing key gives a null QString, which compares equal to an empty one, so a lost field shows
// up as a failed comparison and not as an exception.
QString fieldText(const Json& value, const char* key) {
    return value.contains(key) ? platform::stringOf(value[key]) : QString();
}

// Built with the production URL helper, so comparisons against it check the TwiML and the domain
// in it. The percent-encoding itself is pinned by the literal Reject URL in the first claim test.
QString twilioDialUrl(const QString& domain) {
    return echoTwimletUrl(
        QUrl(QStringLiteral("https://twimlets.com")),
        QStringLiteral("<Response><Dial answerOnBridge=\"true\" timeout=\"25\"><Sip>sip:harlune@") + domain +
            QStringLiteral(";transport=tls</Sip></Dial></Response>"));
}

class TwilioSetupTest : public ::testing::Test {
protected:
    TwilioSetupTest() {
        TwilioHosts hosts;
        hosts.api = fake.url();
        hosts.trunking = fake.url();
        setup.setHosts(hosts);
    }

    // The least a line starts with. It has no sipDomain and no sipPass, so ensureTrunk always has
    // work to do on it.
    Json line() const {
        return Json{{"sid", platform::toStdString(kTwilioAccount)},
                    {"token", platform::toStdString(kTwilioToken)},
                    {"number", platform::toStdString(kTwilioNumber)}};
    }

    // A line after its trunk was made here.
    Json lineWithTrunk(const QString& trunkSid) {
        // The list goes straight into the fake's state without a request, so tests that count
        // calls still start from zero. The trunk itself is not added, and callers may pass a sid
        // that the fake does not know.
        const QString list = QStringLiteral("CL") + QString(32, u'a');
        fake.credentialLists.push_back(
            Json{{"sid", platform::toStdString(list)}, {"friendly_name", "Harlune 0abc"}});
        Json settings = line();
        settings["sipDomain"] = "harlune-0a0b0c.pstn.twilio.com";
        settings["trunkSid"] = platform::toStdString(trunkSid);
        settings["sipUser"] = "harlune";
        settings["sipPass"] = "Hq7notTheRealOne";
        settings["credentialListSid"] = platform::toStdString(list);
        return settings;
    }

    // Error has to be named by the caller, while T is deduced from the task. An exception of
    // another type passes through and fails the test in GoogleTest.
    template <typename Error, typename T>
    QString failure(QCoro::Task<T> task) {
        try {
            runTask(std::move(task));
        } catch (const Error& error) {
            return error.message();
        }
        // ADD_FAILURE does not end the test, so an empty text is returned and the caller's
        // comparison of the message fails as well.
        ADD_FAILURE() << "no failure of the expected type";
        return {};
    }

    // Method and path in the order sent, such as "GET /v1/Trunks". The query is a separate field
    // of a call and is left out, so tests that care about it read the call itself.
    std::vector<QString> callList() const {
        std::vector<QString> list;
        for (const auto& call : fake.calls())
            list.push_back(QString::fromLatin1(call.method) + u' ' + call.path);
        return list;
    }

    // Declaration order matters: setup is built from client, so client must come first.
    // Destruction runs the other way, and the fake outlives both.
    TwilioFake fake{kTwilioAccount, kTwilioAccount, kTwilioToken};
    platform::http::HttpClient client;
    TwilioSetup setup{client};
};

// The user name is keySid when it is there and not empty, otherwise sid; the password is the token
// in each case. "AC1:t" becomes "Basic QUMxOnQ=". The last case fixes the encoding: é has to go
// out as its two UTF-8 bytes.
TEST(TwilioAuth, UsesTheApiKeyWhenThereIsOneAndAlwaysTheToken) {
    struct Case {
        const char* name;
        Json settings;
        QByteArray expected;
    };
    const Case cases[] = {
        {"account", Json{{"sid", "AC1"}, {"token", "t"}}, "Basic " + QByteArray("AC1:t").toBase64()},
        {"api key", Json{{"sid", "AC1"}, {"keySid", "SK9"}, {"token", "k"}},
         "Basic " + QByteArray("SK9:k").toBase64()},
        {"empty api key", Json{{"sid", "AC1"}, {"keySid", ""}, {"token", "t"}},
         "Basic " + QByteArray("AC1:t").toBase64()},
        {"non-ASCII token as UTF-8", Json{{"sid", "AC1"}, {"token", "\xc3\xa9"}},
         "Basic " + QByteArray("AC1:\xc3\xa9").toBase64()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(twilioAuth(c.settings), c.expected) << c.name;
}

// This fake accepts "SKkey" as the user name but still serves the paths of the account. Five calls
// mean that the whole trunk set-up went through: list, trunk, credential list, credential and
// link.
TEST_F(TwilioSetupTest, ApiKeySignsInInsteadOfTheAccount) {
    TwilioFake keyed(kTwilioAccount, QStringLiteral("SKkey"), kTwilioToken);
    TwilioHosts hosts;
    hosts.api = keyed.url();
    hosts.trunking = keyed.url();
    setup.setHosts(hosts);
    Json settings = line();
    settings["keySid"] = "SKkey";
    const std::optional<Json> made = runTask(setup.ensureTrunk(settings));
    ASSERT_TRUE(made);
    EXPECT_EQ(keyed.calls().size(), 5u);
}

// The comparison is exact, so it also proves that the rejected token is not repeated in the
// message.
TEST_F(TwilioSetupTest, WrongTokenIsTwilioRefusalWithoutTheToken) {
    Json settings = line();
    settings["token"] = "wrong-token-value";
    const QString message = failure<PhoneError>(setup.claimNumber(settings));
    EXPECT_EQ(message, QStringLiteral("Twilio said 401: Authenticate"));
}

TEST_F(TwilioSetupTest, EnsureTrunkMakesTrunkCredentialsAndLinksThem) {
    const std::optional<Json> made = runTask(setup.ensureTrunk(line()));
    ASSERT_TRUE(made);

    // The order is forced by the sids: the credential's path needs the sid of the new list, and
    // the link needs those of both trunk and list. The trunks are listed first so that an existing
    // one can be used again.
    const std::vector<QString> expected{
        QStringLiteral("GET /v1/Trunks"),
        QStringLiteral("POST /v1/Trunks"),
        QStringLiteral("POST ") + fake.accountPath() + QStringLiteral("/SIP/CredentialLists.json"),
        QStringLiteral("POST ") + fake.accountPath() + QStringLiteral("/SIP/CredentialLists/") +
            fieldText(*made, "credentialListSid") + QStringLiteral("/Credentials.json"),
        QStringLiteral("POST /v1/Trunks/") + fieldText(*made, "trunkSid") +
            QStringLiteral("/CredentialLists"),
    };
    EXPECT_EQ(callList(), expected);
    for (const auto& call : fake.calls()) {
        EXPECT_EQ(call.authorization, twilioAuth(line()));
        if (call.method == "POST") {
            EXPECT_EQ(call.contentType, "application/x-www-form-urlencoded");
        }
    }

    // The indexes below follow the expected list above: 1 is the trunk, 2 the credential list, 3
    // the credential and 4 the link.
    const auto& calls = fake.calls();
    // Domain and list name have random hex parts, six and four digits long, so only their shape
    // can be checked.
    static const QRegularExpression trunkDomain(
        QStringLiteral("^harlune-[0-9a-f]{6}\\.pstn\\.twilio\\.com$"));
    static const QRegularExpression listName(QStringLiteral("^Harlune [0-9a-f]{4}$"));
    ASSERT_EQ(calls[1].form.size(), 2);
    EXPECT_EQ(calls[1].form[0], qMakePair(QStringLiteral("FriendlyName"), QStringLiteral("Harlune")));
    EXPECT_EQ(calls[1].form[1].first, QStringLiteral("DomainName"));
    EXPECT_TRUE(trunkDomain.match(calls[1].form[1].second).hasMatch());
    ASSERT_EQ(calls[2].form.size(), 1);
    EXPECT_TRUE(listName.match(calls[2].field(QStringLiteral("FriendlyName"))).hasMatch());
    ASSERT_EQ(calls[3].form.size(), 2);
    EXPECT_EQ(calls[3].form[0], qMakePair(QStringLiteral("Username"), QStringLiteral("harlune")));
    EXPECT_EQ(calls[3].form[1].first, QStringLiteral("Password"));
    // Compared inside EXPECT_TRUE, which reports just true or false on failure; EXPECT_EQ would
    // print both passwords.
    EXPECT_TRUE(calls[3].form[1].second == fieldText(*made, "sipPass"))
        << "the stored password is the one sent";
    // Three characters of fixed prefix and 24 random ones.
    EXPECT_EQ(fieldText(*made, "sipPass").size(), 27);
    EXPECT_EQ(calls[4].form, (platform::http::FormFields{{QStringLiteral("CredentialListSid"),
                                                          fieldText(*made, "credentialListSid")}}));

    // The settings must describe what now exists at Twilio, so each value is held against the
    // request sent or the object the fake stored.
    EXPECT_EQ(fieldText(*made, "sipDomain"), calls[1].form[1].second);
    EXPECT_EQ(fieldText(*made, "trunkSid"), fieldText(fake.trunks[0], "sid"));
    EXPECT_EQ(fieldText(*made, "sipUser"), QStringLiteral("harlune"));
    EXPECT_EQ(fieldText(*made, "credentialListSid"), fieldText(fake.credentialLists[0], "sid"));
    EXPECT_EQ(fieldText(*made, "number"), kTwilioNumber) << "the rest of the settings stays";
}

TEST_F(TwilioSetupTest, EnsureTrunkFindsOurTrunkOnALaterPage) {
    // With two trunks a page, "Office" and "Harlune old" fill the first page and both trunks named
    // "Harlune" are on the second, hence two GET requests. The name has to match exactly, and the
    // first match wins over the later one.
    fake.pageSize = 2;
    fake.addTrunk(QStringLiteral("Office"), QStringLiteral("office.pstn.twilio.com"));
    fake.addTrunk(QStringLiteral("Harlune old"), QStringLiteral("x.pstn.twilio.com"));
    const QString ours =
        fake.addTrunk(QStringLiteral("Harlune"), QStringLiteral("harlune-123abc.pstn.twilio.com"));
    fake.addTrunk(QStringLiteral("Harlune"), QStringLiteral("harlune-999999.pstn.twilio.com"));

    const std::optional<Json> made = runTask(setup.ensureTrunk(line()));
    ASSERT_TRUE(made);
    EXPECT_EQ(fake.callsTo("GET", QStringLiteral("/v1/Trunks")).size(), 2u);
    EXPECT_TRUE(fake.callsTo("POST", QStringLiteral("/v1/Trunks")).empty());
    EXPECT_EQ(fake.trunks.size(), 4u);
    EXPECT_EQ(fieldText(*made, "trunkSid"), ours);
    EXPECT_EQ(fieldText(*made, "sipDomain"), QStringLiteral("harlune-123abc.pstn.twilio.com"));
    // A new list every run, also for a trunk found again.
    EXPECT_EQ(fake.credentialLists.size(), 1u);
}

// Only a domain and a password that are both present and not empty count as set up; then the
// result is nullopt and no request goes out. A password alone or a domain alone starts the set-up
// again.
TEST_F(TwilioSetupTest, EnsureTrunkSendsNothingWhenDomainAndPasswordAreThere) {
    struct Case {
        const char* name;
        Json extra;
        bool runs;
    };
    const Case cases[] = {
        {"both", Json{{"sipDomain", "d.pstn.twilio.com"}, {"sipPass", "secret-pass"}}, false},
        {"domain only", Json{{"sipDomain", "d.pstn.twilio.com"}}, true},
        {"password only", Json{{"sipPass", "secret-pass"}}, true},
        {"empty password", Json{{"sipDomain", "d.pstn.twilio.com"}, {"sipPass", ""}}, true},
    };
    for (const Case& c : cases) {
        Json settings = line();
        settings.update(c.extra);
        // The cases share one fake and its call log, so each is measured from its own starting
        // count.
        const std::size_t before = fake.calls().size();
        const std::optional<Json> made = runTask(setup.ensureTrunk(settings));
        EXPECT_EQ(made.has_value(), c.runs) << c.name;
        EXPECT_EQ(fake.calls().size() > before, c.runs) << c.name;
    }
}

TEST_F(TwilioSetupTest, ClaimRecordsTheEarlierSetUpMakesTheDomainAndPointsTheNumberHere) {
    const QString other = fake.addTrunk(QStringLiteral("Office"), QStringLiteral("office.pstn.twilio.com"));
    // The number starts in a trunk that does not belong to the line, with a voice URL of its own.
    // Both must end up in previousVoice, and the number must stay in that trunk.
    const QString numberSid = fake.addNumber(kTwilioNumber, QStringLiteral("https://example.com/voice?a=1"),
                                             QStringLiteral("POST"), other);
    fake.addNumber(QStringLiteral("+15550001111"), {}, QStringLiteral("POST"));
    // Dereferencing without a check relies on line() having no domain or password, since
    // ensureTrunk would otherwise return nullopt.
    const Json settings = *runTask(setup.ensureTrunk(line()));
    const std::size_t setUpCalls = fake.calls().size();

    const Json claimed = runTask(setup.claimNumber(settings));

    const auto lookup = fake.callsTo("GET", QStringLiteral("/IncomingPhoneNumbers.json"));
    ASSERT_EQ(lookup.size(), 1u);
    // The plus sign has to be sent as %2B, because a bare + in a query can be read as a space and
    // the number would not be found.
    EXPECT_EQ(lookup[0].query, "PhoneNumber=%2B441234567890");

    ASSERT_EQ(fake.domains.size(), 1u);
    const Json& domain = fake.domains[0];
    static const QRegularExpression domainName(QStringLiteral("^harlune-[0-9a-f]{6}\\.sip\\.twilio\\.com$"));
    const auto made = fake.callsTo("POST", QStringLiteral("/SIP/Domains.json"));
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(made[0].form.size(), 5);
    EXPECT_TRUE(domainName.match(made[0].field(QStringLiteral("DomainName"))).hasMatch());
    EXPECT_EQ(made[0].form[0].first, QStringLiteral("DomainName"));
    // The first field holds the random domain name checked above, so mid(1) compares the rest,
    // including its order. The domain's own voice URL answers with Reject.
    EXPECT_EQ(made[0].form.mid(1),
              (platform::http::FormFields{
                  {QStringLiteral("FriendlyName"), QStringLiteral("Harlune")},
                  {QStringLiteral("SipRegistration"), QStringLiteral("true")},
                  {QStringLiteral("VoiceUrl"),
                   QStringLiteral(
                       "https://twimlets.com/echo?Twiml=%3CResponse%3E%3CReject%2F%3E%3C%2FResponse%3E")},
                  {QStringLiteral("VoiceMethod"), QStringLiteral("GET")}}));
    const QString domainSid = fieldText(domain, "sid");
    const QString list = fieldText(settings, "credentialListSid");
    // The credential list is mapped twice, once for registrations and once for calls. The fake
    // stores each mapping as "domainSid kind listSid", and a set makes the order of the two
    // requests irrelevant.
    EXPECT_EQ(fake.mappings, (std::set<QString>{domainSid + QStringLiteral(" Registrations ") + list,
                                                domainSid + QStringLiteral(" Calls ") + list}));

    // The number stays in a trunk that is not the line's.
    EXPECT_TRUE(fake.callsTo("DELETE", QStringLiteral("/PhoneNumbers/") + numberSid).empty());
    EXPECT_EQ(fake.trunkNumbers[other], std::set<QString>{numberSid});

    const auto pointed =
        fake.callsTo("POST", QStringLiteral("/IncomingPhoneNumbers/") + numberSid + QStringLiteral(".json"));
    ASSERT_EQ(pointed.size(), 1u);
    // Pointing the number replaces its voice URL, so the old values have to be read before this
    // request; the lookup supplies them.
    EXPECT_EQ(pointed[0].form,
              (platform::http::FormFields{
                  {QStringLiteral("VoiceUrl"), twilioDialUrl(fieldText(domain, "domain_name"))},
                  {QStringLiteral("VoiceMethod"), QStringLiteral("GET")}}));
    EXPECT_EQ(fieldText(*fake.number(numberSid), "voice_url"),
              twilioDialUrl(fieldText(domain, "domain_name")));

    EXPECT_EQ(claimed["inbound"], true);
    EXPECT_EQ(fieldText(claimed, "numberSid"), numberSid);
    EXPECT_EQ(fieldText(claimed, "regDomain"), fieldText(domain, "domain_name"));
    EXPECT_EQ(fieldText(claimed, "regDomainSid"), domainSid);
    // This record is what releaseNumber later restores, so URL, method and trunk all have to be
    // the values from before the claim.
    EXPECT_EQ(claimed["previousVoice"], (Json{{"url", "https://example.com/voice?a=1"},
                                              {"method", "POST"},
                                              {"trunk", platform::toStdString(other)}}));
    EXPECT_EQ(fake.calls().size() - setUpCalls, 6u) << "lookup, domains list, domain, two mappings, number";
}

// Here the number's trunk equals the trunkSid of the settings, unlike in the test before, so the
// claim removes the number from it.
TEST_F(TwilioSetupTest, ClaimTakesTheNumberOutOfTheLinesOwnTrunkFirst) {
    const Json settings = *runTask(setup.ensureTrunk(line()));
    const QString trunk = fieldText(settings, "trunkSid");
    const QString numberSid = fake.addNumber(kTwilioNumber, {}, QStringLiteral("POST"), trunk);

    const Json claimed = runTask(setup.claimNumber(settings));

    const std::vector<QString> all = callList();
    const QString removal =
        QStringLiteral("DELETE /v1/Trunks/") + trunk + QStringLiteral("/PhoneNumbers/") + numberSid;
    const QString pointing = QStringLiteral("POST ") + fake.accountPath() +
                             QStringLiteral("/IncomingPhoneNumbers/") + numberSid + QStringLiteral(".json");
    const auto removed = std::find(all.begin(), all.end(), removal);
    // Has to stop the test when nothing was found, since std::next on the end iterator is
    // undefined. The next check then demands that pointing the number directly follows the
    // removal.
    ASSERT_NE(removed, all.end());
    EXPECT_EQ(std::next(removed), std::find(all.begin(), all.end(), pointing));
    EXPECT_TRUE(fake.trunkNumbers[trunk].empty());
    // The trunk is recorded even though it is the line's own and the number has just left it.
    EXPECT_EQ(claimed["previousVoice"]["trunk"], platform::toStdString(trunk));
}

TEST_F(TwilioSetupTest, ClaimFindsTheDomainOnALaterPageAndIgnoresMappingsThatExist) {
    // One domain a page puts "Harlune" on the second page, so exactly two GET requests are
    // expected.
    fake.pageSize = 1;
    fake.addDomain(QStringLiteral("Office"), QStringLiteral("office.sip.twilio.com"));
    const QString domain =
        fake.addDomain(QStringLiteral("Harlune"), QStringLiteral("harlune-00aa11.sip.twilio.com"));
    const Json settings = lineWithTrunk(QStringLiteral("TKnone"));
    const QString list = fieldText(settings, "credentialListSid");
    // Only the registration mapping exists beforehand. The claim still posts it, takes the refusal
    // for a mapping that is already there as success, and goes on to make the one for calls.
    fake.mappings.insert(domain + QStringLiteral(" Registrations ") + list);
    fake.addNumber(kTwilioNumber, {}, QStringLiteral("POST"));

    const Json claimed = runTask(setup.claimNumber(settings));

    EXPECT_EQ(fake.callsTo("GET", QStringLiteral("/SIP/Domains.json")).size(), 2u);
    EXPECT_TRUE(fake.callsTo("POST", QStringLiteral("/SIP/Domains.json")).empty());
    EXPECT_EQ(fake.callsTo("POST", QStringLiteral("/Registrations/CredentialListMappings.json")).size(), 1u);
    EXPECT_TRUE(fake.mappings.count(domain + QStringLiteral(" Calls ") + list));
    EXPECT_EQ(fieldText(claimed, "regDomain"), QStringLiteral("harlune-00aa11.sip.twilio.com"));
    EXPECT_EQ(fieldText(claimed, "regDomainSid"), domain);
}

TEST_F(TwilioSetupTest, ClaimStopsAtAMappingFailureOtherThanAlready) {
    fake.addNumber(kTwilioNumber, {}, QStringLiteral("POST"));
    // A 500 is not the "already" refusal that the claim tolerates, so it has to surface as a
    // PhoneError with Twilio's status and message.
    fake.failNext("POST", QStringLiteral("/Calls/CredentialListMappings.json"),
                  Response::json(Json{{"code", 20500}, {"message", "Internal failure"}}, 500));
    const QString message = failure<PhoneError>(setup.claimNumber(lineWithTrunk(QStringLiteral("TKnone"))));
    EXPECT_EQ(message, QStringLiteral("Twilio said 500: Internal failure"));
    EXPECT_TRUE(fake.callsTo("POST", QStringLiteral("/IncomingPhoneNumbers/")).empty());
}

TEST_F(TwilioSetupTest, ClaimOfANumberAlreadyOursKeepsTheEarlierSetUp) {
    // Contains the twimlets host, "/echo" and "harlune", the three marks by which isOwnEchoTwimlet
    // knows our URL.
    const QString ourUrl = twilioDialUrl(QStringLiteral("harlune-00aa11.sip.twilio.com"));
    Json settings = lineWithTrunk(QStringLiteral("TKnone"));
    // With the SIP domain already in the settings the claim does not list domains, and it keeps
    // the sid "SDkept" although the fake has no such domain.
    settings["regDomain"] = "harlune-00aa11.sip.twilio.com";
    settings["regDomainSid"] = "SDkept";
    const QString numberSid = fake.addNumber(kTwilioNumber, ourUrl, QStringLiteral("GET"));

    // Nothing recorded: our own URL is not taken for the earlier set-up.
    const Json first = runTask(setup.claimNumber(settings));
    // Recording our own URL would make a later release put the number back on this line instead of
    // on its earlier target.
    EXPECT_FALSE(first.contains("previousVoice"));
    EXPECT_TRUE(fake.callsTo("GET", QStringLiteral("/SIP/Domains.json")).empty());
    EXPECT_EQ(fieldText(first, "regDomainSid"), QStringLiteral("SDkept"));
    EXPECT_EQ(fieldText(first, "numberSid"), numberSid);

    // Recorded earlier: kept as it stands.
    const Json earlier{{"url", "https://example.com/old"}, {"method", "POST"}, {"trunk", nullptr}};
    settings["previousVoice"] = earlier;
    const Json second = runTask(setup.claimNumber(settings));
    // The number still carries our URL in this second claim, so the value can only come from the
    // settings passed in.
    EXPECT_EQ(second["previousVoice"], earlier);
}

TEST_F(TwilioSetupTest, ClaimOfANumberTheAccountDoesNotHaveIsRefused) {
    fake.addNumber(QStringLiteral("+15550001111"), {}, QStringLiteral("POST"));
    const QString message = failure<PhoneError>(setup.claimNumber(lineWithTrunk(QStringLiteral("TKnone"))));
    EXPECT_EQ(message, kTwilioNumber + QStringLiteral(" isn’t a number in this Twilio account."));
    // The single call is the number lookup. A number missing from the account stops the claim
    // before it makes a domain or a mapping.
    EXPECT_EQ(fake.calls().size(), 1u);
}

TEST_F(TwilioSetupTest, ReleaseRestoresTheVoiceUrlAndPutsTheNumberBackInItsTrunk) {
    const QString office = fake.addTrunk(QStringLiteral("Office"), QStringLiteral("office.pstn.twilio.com"));
    const QString numberSid = fake.addNumber(kTwilioNumber, QStringLiteral("https://example.com/voice"),
                                             QStringLiteral("GET"), office);
    const Json ensured = *runTask(setup.ensureTrunk(line()));
    // Taken out of its trunk by hand meanwhile, as a person may do in Twilio's console.
    fake.trunkNumbers[office].clear();
    (*fake.number(numberSid))["trunk_sid"] = nullptr;
    const Json claimed = runTask(setup.claimNumber(ensured));
    ASSERT_EQ(claimed["previousVoice"]["trunk"], nullptr);
    Json settings = claimed;
    // The claim saw no trunk, so the sid is written into the record by hand. Release then has a
    // trunk to return the number to.
    settings["previousVoice"]["trunk"] = platform::toStdString(office);

    const std::size_t before = fake.calls().size();
    const Json released = runTask(setup.releaseNumber(settings));

    ASSERT_EQ(fake.calls().size() - before, 2u);
    // The call count taken before the release is the index of its first request: the voice URL is
    // restored first, then the number joins the trunk.
    const auto& restore = fake.calls()[before];
    EXPECT_EQ(restore.path, fake.accountPath() + QStringLiteral("/IncomingPhoneNumbers/") + numberSid +
                                QStringLiteral(".json"));
    EXPECT_EQ(restore.form, (platform::http::FormFields{
                                {QStringLiteral("VoiceUrl"), QStringLiteral("https://example.com/voice")},
                                {QStringLiteral("VoiceMethod"), QStringLiteral("GET")}}));
    const auto& back = fake.calls()[before + 1];
    EXPECT_EQ(back.path, QStringLiteral("/v1/Trunks/") + office + QStringLiteral("/PhoneNumbers"));
    EXPECT_EQ(back.form, (platform::http::FormFields{{QStringLiteral("PhoneNumberSid"), numberSid}}));
    EXPECT_EQ(fake.trunkNumbers[office], std::set<QString>{numberSid});

    EXPECT_EQ(released["inbound"], false);
    // The record survives the release, so a later claim can keep it instead of reading the
    // number's values again.
    EXPECT_EQ(released["previousVoice"], settings["previousVoice"]);
    EXPECT_EQ(fieldText(*fake.number(numberSid), "voice_url"), QStringLiteral("https://example.com/voice"));
}

TEST_F(TwilioSetupTest, ReleaseWithoutEarlierSetUpOrNumber) {
    const QString numberSid =
        fake.addNumber(kTwilioNumber, QStringLiteral("https://x"), QStringLiteral("GET"));
    Json settings = line();
    settings["numberSid"] = platform::toStdString(numberSid);
    settings["inbound"] = true;
    const Json released = runTask(setup.releaseNumber(settings));
    ASSERT_EQ(fake.calls().size(), 1u);
    // Without a record there is nothing to restore, so the number gets an empty voice URL and the
    // method POST.
    EXPECT_EQ(fake.calls()[0].form,
              (platform::http::FormFields{{QStringLiteral("VoiceUrl"), QString()},
                                          {QStringLiteral("VoiceMethod"), QStringLiteral("POST")}}));
    EXPECT_EQ(released["inbound"], false);

    settings.erase("numberSid");
    // Without numberSid there is no number to address. The line is still marked as not inbound,
    // and the call count stays at one from the first release.
    const Json untouched = runTask(setup.releaseNumber(settings));
    EXPECT_EQ(fake.calls().size(), 1u) << "nothing sent without a number";
    EXPECT_EQ(untouched["inbound"], false);
}

TEST_F(TwilioSetupTest, SwitchingOnAgainSkipsTheDomainAndKeepsTheFirstEarlierSetUp) {
    const QString numberSid =
        fake.addNumber(kTwilioNumber, QStringLiteral("https://example.com/first"), QStringLiteral("POST"));
    Json settings = *runTask(setup.ensureTrunk(line()));
    settings = runTask(setup.claimNumber(settings));
    settings = runTask(setup.releaseNumber(settings));
    // Someone sets another URL meanwhile; the line still goes back to the one recorded first.
    (*fake.number(numberSid))["voice_url"] = "https://example.com/second";
    // The first claim had to look for the domain. The second must leave this count as it is,
    // because regDomain and regDomainSid stay in the settings through the release.
    const std::size_t domainRequests = fake.callsTo("GET", QStringLiteral("/SIP/Domains.json")).size();

    settings = runTask(setup.claimNumber(settings));

    EXPECT_EQ(fake.callsTo("GET", QStringLiteral("/SIP/Domains.json")).size(), domainRequests);
    EXPECT_EQ(fake.domains.size(), 1u);
    EXPECT_EQ(settings["previousVoice"]["url"], "https://example.com/first");
    EXPECT_EQ(settings["inbound"], true);
}

TEST_F(TwilioSetupTest, ListPagesAreFollowedOnlyOnTheSameHostAndOnlySoFar) {
    platform::testing::HttpPeer elsewhere;
    // The other host would give a valid empty list, so following the link would not fail; only its
    // record of requests could reveal it.
    elsewhere.otherwise(platform::testing::HttpPeer::json(Json{{"trunks", Json::array()}}));
    fake.forcedNextPage = elsewhere.url() + QStringLiteral("/v1/Trunks?Page=1");
    runTask(setup.ensureTrunk(line()));
    EXPECT_TRUE(elsewhere.seen().empty()) << "the credentials never go to another host";
    EXPECT_EQ(fake.callsTo("GET", QStringLiteral("/v1/Trunks")).size(), 1u);

    // A list that always names a next page ends after a bounded number of them.
    fake.forcedNextPage = QStringLiteral("/v1/Trunks?Page=0");
    // The first run made a trunk named "Harlune". Left in place it would be found again, and the
    // search would not have to run through all its pages.
    fake.trunks.clear();
    const std::size_t before = fake.callsTo("GET", QStringLiteral("/v1/Trunks")).size();
    runTask(setup.ensureTrunk(line()));
    // The forced link always names another page, so the search ends at its limit of 20 and a trunk
    // is made as if none existed. That is the second POST, one from each run.
    EXPECT_EQ(fake.callsTo("GET", QStringLiteral("/v1/Trunks")).size() - before, 20u);
    EXPECT_EQ(fake.callsTo("POST", QStringLiteral("/v1/Trunks")).size(), 2u);
}

// A JSON object with an error status becomes a PhoneError with the status and Twilio's message, or
// the raw body when there is no message. A body that is not a JSON object ends in a ClientError,
// except an empty one, which counts as a refusal. A successful answer without its sid is a
// PhoneError too.
TEST_F(TwilioSetupTest, BadAnswersFailClearly) {
    struct Case {
        const char* name;
        Response answer;
        QString phoneError; // empty: a parse error instead
    };
    const Case cases[] = {
        {"refusal with message", Response::json(Json{{"code", 21452}, {"message", "Trunk name taken"}}, 400),
         QStringLiteral("Twilio said 400: Trunk name taken")},
        {"refusal without message", Response::json(Json{{"code", 20001}}, 400),
         QStringLiteral("Twilio said 400: {\"code\":20001}")},
        {"refusal with empty body", Response(503, {}), QStringLiteral("Twilio said 503: ")},
        {"trunk without sid", Response::json(Json{{"domain_name", "x.pstn.twilio.com"}}, 201),
         QStringLiteral("Twilio sent an answer without its sid.")},
        {"HTML error page", Response(502, "<html>Bad gateway</html>", "text/html"), {}},
        {"array", Response::json(Json::array({1, 2}), 201), {}},
        {"not JSON", Response(201, "trunk made", "text/plain"), {}},
    };
    for (const Case& c : cases) {
        // The listing of trunks before this POST is answered normally, so each case fails at
        // making the trunk.
        fake.failNext("POST", QStringLiteral("/v1/Trunks"), c.answer);
        try {
            runTask(setup.ensureTrunk(line()));
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const PhoneError& error) {
            // For the parse cases phoneError is empty, so a PhoneError with any text fails here.
            EXPECT_EQ(error.message(), c.phoneError) << c.name;
        } catch (const platform::http::ClientError&) {
            EXPECT_TRUE(c.phoneError.isEmpty()) << c.name;
        }
    }
    EXPECT_TRUE(fake.credentialLists.empty()) << "nothing made after a failed step";

    // The key is there but holds a string. It must not pass for an empty list, or a second trunk
    // would be made next to an existing one.
    fake.failNext("GET", QStringLiteral("/v1/Trunks"), Response::json(Json{{"trunks", "none"}}));
    try {
        runTask(setup.ensureTrunk(line()));
        ADD_FAILURE() << "a list that is no list passed";
    } catch (const PhoneError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Twilio sent an answer without its list of trunks."));
    }
}

TEST_F(TwilioSetupTest, SecretsThatTwilioRepeatsAreHiddenInRefusals) {
    // The password is random for each set-up, so the answer has to be built from the request that
    // carries it. The message then repeats both the password and the token, and each must come out
    // as [hidden].
    fake.failNext("POST", QStringLiteral("/Credentials.json"), [](const TwilioFake::Call& call) {
        return Response::json(
            Json{{"message",
                  platform::toStdString(QStringLiteral("Password ") + call.field(QStringLiteral("Password")) +
                                        QStringLiteral(" is too weak for ") + kTwilioToken)}},
            400);
    });
    const QString message = failure<PhoneError>(setup.ensureTrunk(line()));
    EXPECT_EQ(message, QStringLiteral("Twilio said 400: Password [hidden] is too weak for [hidden]"));
}

TEST_F(TwilioSetupTest, AnswerThatNeverComesTimesOut) {
    platform::testing::HttpPeer silent;
    // The peer holds the request open without answering, so only the 200 ms limit can end the
    // claim. The error is a TimeoutError and not a PhoneError, as Twilio said nothing.
    silent.otherwise(silent.hold());
    TwilioHosts hosts;
    hosts.api = QUrl(silent.url());
    hosts.trunking = QUrl(silent.url());
    setup.setHosts(hosts);
    setup.setTimeout(std::chrono::milliseconds(200));
    EXPECT_THROW(runTask(setup.claimNumber(line())), platform::TimeoutError);
}

using PhoneTwilioTest = harlune::testing::PhoneTest;

// Claims and releases through the phone object, checking that the hosts given to it reach the
// set-up and that the voice URL goes to our domain and back.
TEST_F(PhoneTwilioTest, PhoneSetsUpAndReleasesATwilioLineAtItsHosts) {
    TwilioFake fake{kTwilioAccount, kTwilioAccount, kTwilioToken};
    TwilioHosts hosts;
    hosts.api = fake.url();
    hosts.trunking = fake.url();
    phone.setTwilioHosts(hosts);
    const QString numberSid =
        fake.addNumber(kTwilioNumber, QStringLiteral("https://example.com/v"), QStringLiteral("POST"));
    Json settings{{"sid", platform::toStdString(kTwilioAccount)},
                  {"token", platform::toStdString(kTwilioToken)},
                  {"number", platform::toStdString(kTwilioNumber)}};

    settings = *run(phone.ensureTwilioTrunk(settings));
    settings = run(phone.claimTwilioNumber(settings));
    EXPECT_EQ(fieldText(*fake.number(numberSid), "voice_url"),
              twilioDialUrl(fieldText(settings, "regDomain")));
    settings = run(phone.releaseTwilioNumber(settings));
    EXPECT_EQ(fieldText(*fake.number(numberSid), "voice_url"), QStringLiteral("https://example.com/v"));
    EXPECT_EQ(settings["inbound"], false);

    // A free request signed with the line's settings, which takes a full URL. It also shows that
    // the SIP domain remains at Twilio after the release.
    const Json domains = run(phone.twilioRequest(
        settings, "GET",
        QUrl(fake.url().toString() + fake.accountPath() + QStringLiteral("/SIP/Domains.json"))));
    ASSERT_EQ(domains["domains"].size(), 1u);
    EXPECT_EQ(fieldText(domains["domains"][0], "sid"), fieldText(settings, "regDomainSid"));
    // Setting up a Twilio line must not send anything to the LiveKit server of this fixture.
    EXPECT_TRUE(livekit.seen().empty());
}

} // namespace
} // namespace harlune
