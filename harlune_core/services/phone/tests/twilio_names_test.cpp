/*
 * Checks the names, passwords and links generated for a Twilio account. Random values are tested
 * by form and by drawing many of them, since no single result can be predicted. The link tests
 * build an echo address and then check that it is recognised again as the program's own.
 */
#include "harlune_core/services/phone/twilio_names.h"

#include <gmock/gmock.h>

#include <QRegularExpression>
#include <QSet>

namespace harlune {
namespace {

TEST(TwilioNames, DomainAndListNamesHaveTheirFormAndDiffer) {
    static const QRegularExpression domain(QStringLiteral("^harlune-[0-9a-f]{6}\\.sip\\.twilio\\.com$"));
    static const QRegularExpression list(QStringLiteral("^Harlune [0-9a-f]{4}$"));
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString name = twilioDomainName(QStringLiteral(".sip.twilio.com"));
        EXPECT_TRUE(domain.match(name).hasMatch()) << name.toStdString();
        EXPECT_TRUE(list.match(twilioCredentialListName()).hasMatch());
        seen.insert(name);
    }
    // Six hex digits allow 16,777,216 names, so 20 draws should nearly all differ. The bound
    // leaves room for a chance repeat but catches a constant name.
    EXPECT_GT(seen.size(), 15);
}

TEST(TwilioNames, SipPasswordMeetsTwilioRulesAndUsesTheWholeAlphabet) {
    const QStringView alphabet = twilioPasswordAlphabet();
    // Letters in both cases and digits make 62 characters; without the five that are easily
    // confused, 57 remain.
    EXPECT_EQ(alphabet.size(), 57);
    for (const QChar c : QStringLiteral("lIO01"))
        EXPECT_FALSE(alphabet.contains(c)) << c.toLatin1();

    QSet<QChar> drawn;
    QSet<QString> passwords;
    for (int i = 0; i < 400; ++i) {
        const QString password = twilioSipPassword();
        ASSERT_EQ(password.size(), 27);
        // Twilio asks for an upper-case letter, a lower-case letter and a digit, whatever the draw.
        EXPECT_TRUE(password[0].isUpper() && password[1].isLower() && password[2].isDigit());
        // The first three characters have a fixed kind, so the 24 after them are the ones that
        // show whether the alphabet is used evenly.
        for (const QChar c : QStringView(password).mid(3)) {
            EXPECT_TRUE(alphabet.contains(c));
            drawn.insert(c);
        }
        passwords.insert(password);
    }
    EXPECT_EQ(passwords.size(), 400);
    // 9,600 draws leave no character of 57 out unless the draw is skewed.
    EXPECT_EQ(drawn.size(), 57);
}

TEST(TwilioNames, EchoTwimletCarriesTheTwimlAsOneQueryComponent) {
    const QString url =
        echoTwimletUrl(QUrl(QStringLiteral("https://twimlets.com/")),
                       QStringLiteral("<Response><Sip>sip:a+b@x;transport=tls</Sip></Response>"));
    // The slash at the end of the base address isn't doubled. The plus sign must become %2B,
    // because a bare one in a query may be read as a space.
    EXPECT_EQ(url, QStringLiteral("https://twimlets.com/echo?Twiml=%3CResponse%3E%3CSip%3Esip%3Aa%2Bb%40x%3B"
                                  "transport%3Dtls%3C%2FSip%3E%3C%2FResponse%3E"));
}

TEST(TwilioNames, OwnEchoTwimletNeedsHostEchoAndHarlune) {
    const QUrl twimlets(QStringLiteral("https://twimlets.com"));
    struct Case {
        const char* name;
        QString voiceUrl;
        bool ours;
    };
    // Each false row with a link breaks one condition: the text, the host or the path. An empty
    // link, as on a number without one, isn't ours either.
    const Case cases[] = {
        {"ours",
         echoTwimletUrl(twimlets, QStringLiteral("<Sip>sip:harlune@harlune-abc.sip.twilio.com</Sip>")), true},
        {"echo without harlune", echoTwimletUrl(twimlets, QStringLiteral("<Reject/>")), false},
        {"another host", QStringLiteral("https://example.com/echo?Twiml=harlune"), false},
        {"twimlet other than echo", QStringLiteral("https://twimlets.com/forward?harlune=1"), false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOwnEchoTwimlet(twimlets, c.voiceUrl), c.ours) << c.name;
}

} // namespace
} // namespace harlune
