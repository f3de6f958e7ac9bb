#include "harlune_model/phone/fxo_gateway_steps.h"
#include "harlune_model/phone/sip_line.h"

#include <gtest/gtest.h>

using harlune::SipLine;

namespace {

const QString serverAsk =
    QString::fromUtf16(u"Add your provider\u2019s SIP server (the \u201cregistrar\u201d or "
                       u"\u201cdomain\u201d, e.g. sip.example.com).");
const QString serverShape = QString::fromUtf16(u"The SIP server should be a name like sip.example.com or an "
                                               u"IP address, without \u201csip:\u201d or a port.");
const QString numberShape =
    QStringLiteral("Write the number with its country code, e.g. +44 7700 900123 (not starting with 0).");
const QString portRange =
    QStringLiteral("The port should be between 1 and 65535 (usually 5061 for TLS, 5060 otherwise).");
const QString proxyShape = QStringLiteral("The outbound proxy should be a host, or host:port.");

Json goodLine() {
    return Json::parse(
        R"({"number":"+447700900123","domain":"sip.example.com","username":"alice","password":"pw"})");
}

Json with(Json config, const char* key, Json value) {
    config[key] = std::move(value);
    return config;
}

} // namespace

TEST(SipLine, ProblemTableReportsTheFirstFailure) {
    struct Case {
        const char* name;
        Json config;
        std::optional<QString> expected;
    };
    const QString longPassword(257, QLatin1Char('p'));
    const Case cases[] = {
        {"good", goodLine(), std::nullopt},
        {"no number", with(goodLine(), "number", ""), QStringLiteral("Add your phone number.")},
        {"leading zero", with(goodLine(), "number", "07700900123"), numberShape},
        {"blanks", with(goodLine(), "number", "+44 7700 900123"), numberShape},
        {"plus zero", with(goodLine(), "number", "+0447700900"), numberShape},
        {"too short", with(goodLine(), "number", "+123456"), numberShape},
        {"shortest", with(goodLine(), "number", "+1234567"), std::nullopt},
        {"longest", with(goodLine(), "number", "+123456789012345"), std::nullopt},
        {"too long", with(goodLine(), "number", "+1234567890123456"), numberShape},
        {"number then newline", with(goodLine(), "number", "+447700900123\n+1"), numberShape},
        {"no domain", with(goodLine(), "domain", ""), serverAsk},
        {"scheme", with(goodLine(), "domain", "sip:sip.example.com"), serverShape},
        {"port in domain", with(goodLine(), "domain", "sip.example.com:5060"), serverShape},
        {"double dot", with(goodLine(), "domain", "sip..example.com"), serverShape},
        {"trailing dot", with(goodLine(), "domain", "sip.example.com."), serverShape},
        {"ip address", with(goodLine(), "domain", "192.0.2.10"), std::nullopt},
        {"one letter", with(goodLine(), "domain", "a"), std::nullopt},
        {"253 characters", with(goodLine(), "domain", std::string(253, 'a')), std::nullopt},
        {"254 characters", with(goodLine(), "domain", std::string(254, 'a')), serverShape},
        {"a megabyte", with(goodLine(), "domain", std::string(1 << 20, 'a')), serverShape},
        {"non-ASCII letter", with(goodLine(), "domain", "caf\u00e9.example"), serverShape},
        {"port 0", with(goodLine(), "port", 0), portRange},
        {"port 70000", with(goodLine(), "port", 70000), portRange},
        {"port text", with(goodLine(), "port", "5080"), std::nullopt},
        {"port 65535", with(goodLine(), "port", 65535), std::nullopt},
        {"no username", with(goodLine(), "username", ""),
         QStringLiteral("Add the SIP username your provider gave you.")},
        {"username with blank", with(goodLine(), "username", "al ice"),
         QString::fromUtf16(u"The username has characters a SIP username can\u2019t have. Copy it again from "
                            u"your provider.")},
        {"username symbols", with(goodLine(), "username", "a!$&'()*+,;=?/._~%-b"), std::nullopt},
        {"username 129", with(goodLine(), "username", std::string(129, 'u')),
         QString::fromUtf16(u"The username has characters a SIP username can\u2019t have. Copy it again from "
                            u"your provider.")},
        {"auth username", with(goodLine(), "authUsername", "bob@x"),
         QString::fromUtf16(u"The authentication username has characters that aren\u2019t allowed.")},
        {"no password", with(goodLine(), "password", ""), QStringLiteral("Add the SIP password.")},
        {"password 256", with(goodLine(), "password", std::string(256, 'p')), std::nullopt},
        {"password 257", with(goodLine(), "password", longPassword.toStdString()),
         QStringLiteral("That password is too long.")},
        {"proxy host", with(goodLine(), "outboundProxy", "proxy.example.com"), std::nullopt},
        {"proxy host port", with(goodLine(), "outboundProxy", "proxy.example.com:5060"), std::nullopt},
        {"proxy port 0", with(goodLine(), "outboundProxy", "proxy.example.com:0"), proxyShape},
        {"proxy port word", with(goodLine(), "outboundProxy", "proxy.example.com:sip"), proxyShape},
        {"proxy three parts", with(goodLine(), "outboundProxy", "sip:proxy.example.com:5060"), proxyShape},
        {"proxy bad host", with(goodLine(), "outboundProxy", "-proxy"), proxyShape},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SipLine::fromJson(c.config).problem(), c.expected) << c.name;
}

TEST(SipLine, EmptyPasswordPassesWhenNotNeeded) {
    const SipLine line = SipLine::fromJson(with(goodLine(), "password", ""));
    EXPECT_EQ(line.problem(false), std::nullopt);
    EXPECT_EQ(line.problem(true), QStringLiteral("Add the SIP password."));
}

TEST(SipLine, ReadsOlderKeysNumbersAndTrims) {
    const SipLine line = SipLine::fromJson(Json::parse(
        R"({"number":" +447700900123 ","server":" Sip.Example.COM ","sipUser":1001,"sipPass":" secret ",
            "transport":"TLS ","port":"5080","preset":" "})"));
    EXPECT_EQ(line.number(), "+447700900123");
    EXPECT_EQ(line.domain(), "Sip.Example.COM");
    EXPECT_EQ(line.username(), "1001");
    EXPECT_EQ(line.password(), " secret ");
    EXPECT_EQ(line.transport(), "tls");
    EXPECT_EQ(line.givenPort(), std::optional<qint64>(5080));
    EXPECT_EQ(line.preset(), "generic");
    // The current keys win over the older ones.
    const SipLine both = SipLine::fromJson(Json::parse(R"({"domain":"a.example","server":"b.example"})"));
    EXPECT_EQ(both.domain(), "a.example");
}

TEST(SipLine, TransportOutsideTheThreeReadsAsTls) {
    struct Case {
        Json value;
        const char* expected;
    };
    const Case cases[] = {{"udp", "udp"}, {" TCP", "tcp"}, {"TLS ", "tls"},
                          {"wss", "tls"}, {Json(), "tls"}, {5, "tls"}};
    for (const Case& c : cases)
        EXPECT_EQ(SipLine::fromJson(Json{{"transport", c.value}}).transport(), c.expected) << c.value.dump();
}

TEST(SipLine, PortReading) {
    struct Case {
        Json value;
        std::optional<qint64> expected;
    };
    const Case cases[] = {{5070, 5070},          {5070.9, 5070},     {"5070", 5070},         {" 5070 ", 5070},
                          {"50a", std::nullopt}, {"", std::nullopt}, {Json(), std::nullopt}, {"-1", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SipLine::fromJson(Json{{"port", c.value}}).givenPort(), c.expected) << c.value.dump();
}

TEST(SipLine, EffectivePortFollowsTransport) {
    EXPECT_EQ(SipLine::fromJson(Json::parse(R"({"transport":"tls"})")).port(), 5061);
    EXPECT_EQ(SipLine::fromJson(Json::parse(R"({"transport":"udp"})")).port(), 5060);
    EXPECT_EQ(SipLine::fromJson(Json::parse(R"({"transport":"tcp"})")).port(), 5060);
    EXPECT_EQ(SipLine::fromJson(Json::parse(R"({"transport":"udp","port":5099})")).port(), 5099);
}

TEST(SipLine, AppFormWritesOptionalKeysOnlyWhenSet) {
    const SipLine plain = SipLine::fromJson(goodLine());
    EXPECT_EQ(platform::dumpJson(plain.toJson()),
              R"({"number":"+447700900123","preset":"generic","domain":"sip.example.com","transport":"tls",)"
              R"("username":"alice","password":"pw"})");
    const SipLine full = SipLine::fromJson(Json::parse(
        R"({"number":"+15550100","domain":"sip.example.com","port":5080,"transport":"udp","username":"u",
            "authUsername":"a","password":"p","outboundProxy":"proxy.example.com:5060","preset":"voipms"})"));
    EXPECT_EQ(
        platform::dumpJson(full.toJson()),
        R"({"number":"+15550100","preset":"voipms","domain":"sip.example.com","port":5080,"transport":"udp",)"
        R"("username":"u","authUsername":"a","password":"p","outboundProxy":"proxy.example.com:5060"})");
}

TEST(SipLine, GatewayFormLowerCasesDomainAndCarriesEffectivePort) {
    const SipLine line = SipLine::fromJson(Json::parse(
        R"({"number":"+447700900123","domain":"SIP.Example.com","transport":"udp","username":"alice",
            "authUsername":"auth","password":"pw","outboundProxy":"p.example.com"})"));
    EXPECT_EQ(platform::dumpJson(line.toGatewayJson(true)),
              R"({"number":"+447700900123","domain":"sip.example.com","port":5060,"transport":"udp",)"
              R"("username":"alice","auth_username":"auth","password":"pw","outbound_proxy":"p.example.com",)"
              R"("mode":"on"})");
    const SipLine bare = SipLine::fromJson(Json::parse(R"({"number":"+447700900123","domain":"d.example"})"));
    EXPECT_EQ(platform::dumpJson(bare.toGatewayJson(false)),
              R"({"number":"+447700900123","domain":"d.example","port":5061,"transport":"tls","username":"",)"
              R"("mode":"off"})");
}

TEST(SipLine, NonObjectConfigReadsAsEmpty) {
    const SipLine line = SipLine::fromJson(Json::parse(R"(["+447700900123"])"));
    EXPECT_EQ(line.number(), "");
    EXPECT_EQ(line.problem(), QStringLiteral("Add your phone number."));
}

TEST(FxoGatewaySteps, RowsInOrderWithAddressAndPort) {
    const auto rows = harlune::fxoGatewaySteps(Json::parse(R"({"sipUser":"fxo1","sipPass":"s3cret"})"),
                                               QStringLiteral("192.168.1.20"), 5080);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0],
              qMakePair(QStringLiteral("SIP server (primary)"), QStringLiteral("192.168.1.20:5080")));
    EXPECT_EQ(rows[1], qMakePair(QStringLiteral("Transport"), QStringLiteral("UDP")));
    EXPECT_EQ(rows[2], qMakePair(QStringLiteral("SIP user ID and Authenticate ID"), QStringLiteral("fxo1")));
    EXPECT_EQ(rows[3], qMakePair(QStringLiteral("Authenticate password"), QStringLiteral("s3cret")));
    EXPECT_EQ(rows[4].first, QString::fromUtf16(u"Incoming calls from the phone line (PSTN \u2192 VoIP)"));
    EXPECT_EQ(rows[4].second,
              "Forward every call to the SIP server, answering after one ring (often \"Unconditional "
              "call forward to VoIP\" or \"Stage method: 1\")");
    EXPECT_EQ(rows[5], qMakePair(QStringLiteral("Caller ID"),
                                 QStringLiteral(
                                     "Turn on caller ID detection, so the assistant knows who is calling")));
}

TEST(FxoGatewaySteps, UnknownAddressIsNamedInWords) {
    const auto rows = harlune::fxoGatewaySteps(Json::object(), std::nullopt, 5080);
    EXPECT_EQ(rows[0].second, QString::fromUtf16(u"this computer\u2019s IP address:5080"));
    EXPECT_EQ(rows[2].second, "");
    EXPECT_EQ(harlune::fxoGatewaySteps(Json::object(), QString(), 5090)[0].second,
              QString::fromUtf16(u"this computer\u2019s IP address:5090"));
}
