#include "harlune_ui/ui/pages/lines/line_form.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

const QString goodSid = QStringLiteral("AC0123456789abcdef0123456789ABCDEF");

TEST(LineFormNumbers, CleansAsTyped) {
    struct Case {
        const char* typed;
        const char* clean;
    };
    const Case cases[] = {
        {"+44 7700 900123", "+447700900123"},
        {"0044 7700 900123", "+447700900123"},
        {"  07700 900123 ", "07700900123"},
        {"+1 (415) 555-0100", "+14155550100"},
        {"00123", "00123"},  // too short to read 00 as an international prefix
        {"001234", "+1234"}, // six digits: it is
        {"", ""},
        {"abc", ""},
        {"+", "+"},
        {"44+7700", "447700"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanNumber(QString::fromUtf8(c.typed)), QString::fromUtf8(c.clean)) << c.typed;
}

TEST(LineFormNumbers, TellsWhatIsNotAPhoneNumber) {
    struct Case {
        const char* typed;
        bool number;
    };
    const Case cases[] = {
        {"", true}, // the empty number has words of its own
        {"   ", true},
        {"+44 7700 900123", true},
        {"0044 7700 900123", true},
        {"01234 567890", true},
        {"+1 (415) 555-0100", true},
        {"020.7946.0958", true},
        {"1234567", true},
        {"123456", false},
        {"hello", false},
        {"+44 7700 9OO123", false},
        {"+44 7700 900123 ext 4", false},
        {"+44#7700900123", false},
        {"+", false},
        {"--", false},
        {"\u06F0\u06F7\u06F7\u06F0\u06F0\u06F9\u06F0\u06F0", false}, // Persian digits are not read
    };
    for (const Case& c : cases) {
        const std::optional<QString> problem = notAPhoneNumber(QString::fromUtf8(c.typed));
        EXPECT_EQ(!problem.has_value(), c.number) << c.typed;
        if (problem) {
            EXPECT_EQ(*problem,
                      QString::fromUtf16(u"That isn\u2019t a phone number. Type its digits, e.g. +44 "
                                         u"7700 900123."));
        }
    }
}

TEST(LineFormGateway, HostNameOrAddressWithAnOptionalPort) {
    enum class Said { nothing, add, address, port };
    struct Case {
        const char* typed;
        Said said;
    };
    const Case cases[] = {
        {"192.168.1.40", Said::nothing},
        {"  192.168.1.40  ", Said::nothing},
        {"192.168.1.40:5060", Said::nothing},
        {"192.168.1.40:1", Said::nothing},
        {"192.168.1.40:65535", Said::nothing},
        {"0.0.0.0", Said::nothing},
        {"255.255.255.255", Said::nothing},
        {"ht813", Said::nothing},
        {"ht813.local", Said::nothing},
        {"gw-1.shop.example.co.uk:5080", Said::nothing},
        {"fd00::40", Said::nothing},
        {"::1", Said::nothing},
        {"[fd00::40]", Said::nothing},
        {"[fd00::40]:5060", Said::nothing},
        {"", Said::add},
        {"   ", Said::add},
        {"999.1.1", Said::address},
        {"256.1.1.1", Said::address},
        {"192.168.1", Said::address},
        {"192.168.1.40.7", Said::address},
        {"192.168.01.40", Said::address},
        {"12345", Said::address},
        {"-gw.local", Said::address},
        {"gw-.local", Said::address},
        {"gw..local", Said::address},
        {"gw.local.", Said::address},
        {"gw_box", Said::address},
        {"sip:192.168.1.40", Said::address},
        {"http://192.168.1.40", Said::address},
        {"192.168.1.40/24", Said::address},
        {"192.168.1.40 5060", Said::address},
        {"fd00::zz", Said::address},
        {"[fd00::40", Said::address},
        {"[fd00::40]5060", Said::address},
        {"[192.168.1.40]:5060", Said::address},
        {":5060", Said::address},
        {"192.168.1.40:0", Said::port},
        {"192.168.1.40:65536", Said::port},
        {"192.168.1.40:", Said::port},
        {"192.168.1.40:50x", Said::port},
        {"192.168.1.40:-1", Said::port},
        {"ht813.local:999999", Said::port},
        {"[fd00::40]:0", Said::port},
    };
    for (const Case& c : cases) {
        const std::optional<QString> problem = gatewayProblem(QString::fromUtf8(c.typed));
        switch (c.said) {
        case Said::nothing:
            EXPECT_FALSE(problem) << c.typed << ": " << problem.value_or(QString()).toStdString();
            break;
        case Said::add:
            EXPECT_EQ(problem, QString::fromUtf16(u"Add the gateway box\u2019s address, e.g. 192.168.1.40."))
                << c.typed;
            break;
        case Said::address:
            EXPECT_EQ(problem,
                      QString::fromUtf16(u"That isn\u2019t a gateway address. Use the box\u2019s IP "
                                         u"address on your network, e.g. 192.168.1.40, or its name."))
                << c.typed;
            break;
        case Said::port:
            EXPECT_EQ(problem,
                      QString::fromUtf16(u"The gateway\u2019s port should be between 1 and 65535, e.g. "
                                         u"192.168.1.40:5060."))
                << c.typed;
            break;
        }
    }
    // A name longer than a host name can be.
    QStringList labels(5, QString(60, QLatin1Char('a')));
    EXPECT_TRUE(gatewayProblem(labels.join(QLatin1Char('.'))));
    labels.removeLast();
    EXPECT_FALSE(gatewayProblem(labels.join(QLatin1Char('.'))));
}

TEST(LineFormTwilio, FirstProblemInOrder) {
    struct Case {
        QString sid;
        QString token;
        QString keySid;
        const char* starts; // empty: no problem
    };
    const Case cases[] = {
        // An API key SID in the first box gets its own message, not the length one.
        {QStringLiteral("SK0123456789abcdef0123456789abcdef"), {}, {}, "That\xE2\x80\x99s an API key SID"},
        {QStringLiteral("AC123"), QStringLiteral("t"), {}, "The Account SID starts with AC and has 34"},
        {goodSid + QStringLiteral("0"), QStringLiteral("t"), {}, "The Account SID starts with AC and has 34"},
        {QStringLiteral("AC0123456789abcdef0123456789abcdeg"),
         QStringLiteral("t"),
         {},
         "The Account SID starts"},
        {goodSid, {}, {}, "Add the Auth token"},
        {goodSid, QStringLiteral("t"), QStringLiteral("AC1"), "The API key SID starts with SK"},
        {goodSid, QStringLiteral("t"), QStringLiteral("SK1"), ""},
        {goodSid, QStringLiteral("t"), {}, ""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> problem = twilioProblem(c.sid, c.token, c.keySid);
        if (*c.starts == 0) {
            EXPECT_FALSE(problem) << c.sid.toStdString() << " " << problem.value_or(QString()).toStdString();
        } else {
            ASSERT_TRUE(problem) << c.sid.toStdString();
            EXPECT_TRUE(problem->startsWith(QString::fromUtf8(c.starts))) << problem->toStdString();
        }
    }
}

TEST(LineFormProviders, HostedEngineOffersOnlyInternetProviders) {
    QStringList all;
    for (const LineProvider& provider : offeredProviders(false))
        all << provider.key;
    EXPECT_EQ(all, QStringList({"twilio", "sip", "fxo", "telnyx"}));
    QStringList hosted;
    for (const LineProvider& provider : offeredProviders(true))
        hosted << provider.key;
    EXPECT_EQ(hosted, QStringList({"twilio", "telnyx"}));
    ASSERT_NE(lineProvider(QStringLiteral("telnyx")), nullptr);
    int secrets = 0;
    for (const LineFormField& field : lineProvider(QStringLiteral("telnyx"))->fields)
        secrets += field.secret ? 1 : 0;
    EXPECT_EQ(secrets, 2);
    EXPECT_EQ(lineProvider(QStringLiteral("nope")), nullptr);
}

TEST(LineFormPresets, UnknownIdFallsBackToGeneric) {
    EXPECT_EQ(sipPresetOf(QStringLiteral("zen")).transport, QStringLiteral("udp"));
    EXPECT_EQ(sipPresetOf(QStringLiteral("telnyx")).port, 5061);
    EXPECT_EQ(sipPresetOf(QStringLiteral("missing")).id, QStringLiteral("generic"));
    EXPECT_EQ(sipPresetOf(QString()).id, QStringLiteral("generic"));
    EXPECT_FALSE(sipPresetOf(QStringLiteral("generic")).port);
    EXPECT_EQ(sipPresets().size(), 7);
}

TEST(LineFormConfig, ReadsOnlyObjects) {
    struct Case {
        Json row;
        Json config;
    };
    const Case cases[] = {
        {Json{{"config", "{\"a\":1}"}}, Json{{"a", 1}}},
        {Json{{"config", "[1,2]"}}, Json::object()},
        {Json{{"config", "not json"}}, Json::object()},
        {Json{{"config", nullptr}}, Json::object()},
        {Json{{"config", 5}}, Json::object()},
        {Json::object(), Json::object()},
        {Json{{"config", Json{{"b", true}}}}, Json{{"b", true}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineConfigMap(c.row), c.config) << c.row.dump();
}

TEST(LineFormSip, FormBecomesTheSavedConfig) {
    SipForm form;
    form.number = QStringLiteral("+44 7700 900123");
    form.domain = QStringLiteral("  SIPS:sip.example.com ");
    form.port = QStringLiteral("x5060");
    form.username = QStringLiteral(" user ");
    form.password = QStringLiteral(" pass ");
    const SipLine line = formSipLine(form);
    EXPECT_EQ(line.number(), QStringLiteral("+447700900123"));
    EXPECT_EQ(line.domain(), QStringLiteral("sip.example.com"));
    EXPECT_FALSE(line.givenPort());
    EXPECT_EQ(line.username(), QStringLiteral("user"));
    EXPECT_EQ(line.password(), QStringLiteral(" pass "));

    const Json saved{{"server", "old"}, {"sipUser", "u"},      {"sipPass", "p"},
                     {"port", 5070},    {"authUsername", "a"}, {"inbound", true}};
    const Json config = sipConfig(saved, line);
    // No port given: the stored one goes, so the engine picks the transport's default.
    EXPECT_FALSE(config.contains("port"));
    EXPECT_FALSE(config.contains("server"));
    EXPECT_FALSE(config.contains("sipUser"));
    EXPECT_FALSE(config.contains("sipPass"));
    EXPECT_FALSE(config.contains("authUsername"));
    EXPECT_FALSE(config.contains("outboundProxy"));
    EXPECT_EQ(config["inbound"], true);
    EXPECT_EQ(config["password"], " pass ");
    EXPECT_EQ(config["domain"], "sip.example.com");
}

TEST(LineFormSip, EmptyPasswordKeepsTheSavedOne) {
    SipForm form;
    form.number = QStringLiteral("+447700900123");
    form.port = QStringLiteral("5080");
    const Json config = sipConfig(Json{{"password", "secret"}}, formSipLine(form));
    EXPECT_EQ(config["password"], "secret");
    EXPECT_EQ(config["port"], 5080);
}

TEST(LineFormSecrets, EmptyInputKeepsSaved) {
    const Json saved{{"token", "saved"}, {"n", 12}};
    EXPECT_EQ(secretValue(QString(), saved, QStringLiteral("token")), QStringLiteral("saved"));
    EXPECT_EQ(secretValue(QStringLiteral("  new "), saved, QStringLiteral("token")), QStringLiteral("new"));
    EXPECT_EQ(secretValue(QStringLiteral("  "), saved, QStringLiteral("missing")), QString());
    EXPECT_EQ(secretValue(QString(), saved, QStringLiteral("n")), QStringLiteral("12"));
}

} // namespace
} // namespace harlune::ui
