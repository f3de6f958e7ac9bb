/*
 * Checks the agreement sentence word for word in English, its openings in Persian, and the links,
 * addresses, escaping and opener behind it. Addresses depend on the current region, which is
 * shared by the whole process, so the fixture clears it around each test. The sentence tests go
 * through legalAgreementParts, while the last two also go through LegalTexts, the way QML does.
 */
#include "brenvik_agreements/legal_agreement.h"
#include "brenvik_agreements/legal_pages.h"
#include "brenvik_agreements/legal_texts.h"

#include "brenvik_environment/server_region.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

// Starts with the full stop because it follows "Privacy Policy" directly, with no space between.
const QString closing = QStringLiteral(
    ". Brenvik has zero tolerance for abusive content and abusive users. Report abuse or block a person from "
    "their content menu. We remove abusive content and suspend abusive accounts.");

class LegalAgreementTest : public ::testing::Test {
protected:
    // Cleared before as well as after, so a region left by another test in the same process can't
    // change the addresses here.
    void SetUp() override { clearCurrentRegionForTesting(); }
    void TearDown() override { clearCurrentRegionForTesting(); }
};

TEST_F(LegalAgreementTest, TheEnglishSentenceOfEachForm) {
    struct Case {
        const char* name;
        LegalAgreementOptions options;
        QString text;
    };
    // The options are filled in declared order: customer, partner, action, lead. The last two
    // cases are the customer ones: the first shows that a lead is ignored there, the second that
    // an action outside the table gets no "Brenvik’s".
    const std::vector<Case> cases{
        {"read with the partner terms",
         {false, true, QStringLiteral("Read"), std::nullopt},
         QStringLiteral("Read Brenvik’s Terms of Service and the Partner terms with their fees, and confirm "
                        "you’ve read our Privacy Policy") +
             closing},
        {"continuing",
         {false, false, QStringLiteral("By continuing you agree to"), std::nullopt},
         QStringLiteral("By continuing you agree to Brenvik’s Terms of Service, and confirm you’ve read our "
                        "Privacy Policy") +
             closing},
        {"creating an account",
         {false, false, QStringLiteral("By creating your account you agree to"), std::nullopt},
         QStringLiteral(
             "By creating your account you agree to Brenvik’s Terms of Service, and confirm you’ve "
             "read our Privacy Policy") +
             closing},
        {"another action",
         {false, false, QStringLiteral("By signing in you agree to"), std::nullopt},
         QStringLiteral("By signing in you agree to Brenvik’s Terms of Service, and confirm you’ve read our "
                        "Privacy Policy") +
             closing},
        {"a lead of the caller's wins over the action",
         {false, true, QStringLiteral("Read"), QStringLiteral("By agreeing, Deli accepts Brenvik’s")},
         QStringLiteral(
             "By agreeing, Deli accepts Brenvik’s Terms of Service and the Partner terms with their "
             "fees, and confirm you’ve read our Privacy Policy") +
             closing},
        {"customer terms while continuing",
         {true, false, QStringLiteral("By continuing you agree to"), QStringLiteral("ignored lead")},
         QStringLiteral(
             "By continuing you agree to Brenvik’s Terms for customers, and confirm you’ve read our "
             "Privacy Policy") +
             closing},
        {"customer terms keep another action as it is",
         {true, false, QStringLiteral("By ordering you agree to the"), std::nullopt},
         QStringLiteral(
             "By ordering you agree to the Terms for customers, and confirm you’ve read our Privacy "
             "Policy") +
             closing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the joined runs, so a missing or doubled space between two runs fails as well.
        EXPECT_EQ(legalAgreementText(legalAgreementParts(c.options, QStringLiteral("en"))), c.text);
    }
}

TEST_F(LegalAgreementTest, PersianOpeningsAndTheEnglishOneOutsideTheTable) {
    struct Case {
        const char* name;
        LegalAgreementOptions options;
        QString opening;
    };
    // The Persian openings end in a colon and a space; the colon is from the table, the space is
    // added when the runs are built. The last case stays English because its action isn't in the
    // table.
    const std::vector<Case> cases{
        {"continuing",
         {false, false, QStringLiteral("By continuing you agree to"), std::nullopt},
         QString::fromUtf16(u"با ادامه، این شرایط برنویک را می\u200cپذیرید: ")},
        {"creating an account",
         {false, false, QStringLiteral("By creating your account you agree to"), std::nullopt},
         QString::fromUtf16(u"با ساخت حساب، این شرایط برنویک را می\u200cپذیرید: ")},
        {"read",
         {false, false, QStringLiteral("Read"), std::nullopt},
         QString::fromUtf16(u"شرایط برنویک را بخوانید: ")},
        {"an action outside the table",
         {false, false, QStringLiteral("By paying you agree to"), std::nullopt},
         QStringLiteral("By paying you agree to Brenvik’s ")},
    };
    // Both names must give the same words, so the four cases run twice, eight checks in all.
    for (const char* wording : {"fa", "faDigits"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(wording) + " " + c.name);
            const QList<AgreementPart> parts = legalAgreementParts(c.options, QString::fromLatin1(wording));
            // Stops the test before the indexing below could read past the end of a short list.
            ASSERT_GE(parts.size(), 2);
            EXPECT_EQ(parts[0].text, c.opening);
            // The rest of the sentence stays Persian.
            EXPECT_EQ(parts[1].text, QString::fromUtf16(u"شرایط استفاده"));
            // Only the start is compared, which is enough to tell the Persian closing from the
            // English one.
            EXPECT_TRUE(parts.back().text.startsWith(QString::fromUtf16(u". برنویک")));
        }
    }
}

TEST_F(LegalAgreementTest, LinksCarryTheirKeysAndTheRegionsAddresses) {
    // A run holds its page and not an address, so the region matters only when legalAddress is
    // called below.
    setCurrentRegion(ServerRegion::uk);
    const QString site = regionUrl(ServerRegion::uk);
    const QList<AgreementPart> parts =
        legalAgreementParts({false, true, QStringLiteral("Read"), std::nullopt}, QStringLiteral("en"));
    QStringList keys;
    QStringList addresses;
    for (const AgreementPart& part : parts) {
        // Of the eight runs, five are plain text and have no page; the three links remain.
        if (part.page) {
            keys.append(part.key);
            addresses.append(legalAddress(*part.page));
        }
    }
    // The order is that of the sentence: terms, partner terms, then privacy.
    EXPECT_EQ(keys, (QStringList{"legal-terms", "legal-partner-terms", "legal-privacy"}));
    EXPECT_EQ(addresses, (QStringList{site + "/terms/", site + "/partner-terms/", site + "/privacy/"}));

    const QList<AgreementPart> customer =
        legalAgreementParts({true, false, QStringLiteral("Read"), std::nullopt}, QStringLiteral("en"));
    // Run 0 is the opening, so run 1 is the first link. It leads to another page than the ordinary
    // terms but keeps their key, as the next check shows.
    EXPECT_EQ(legalAddress(*customer[1].page), site + "/customer-terms/");
    EXPECT_EQ(customer[1].key, QStringLiteral("legal-terms"));
    EXPECT_EQ(legalAddress(LegalPage::aiData), site + "/privacy/#improving");
    EXPECT_EQ(legalAddress(LegalPage::deletionRights), site + "/privacy/#rights");
    // Without a current region the addresses are the ir region's.
    clearCurrentRegionForTesting();
    // The same page now gives another address, which shows that the region is read at each call
    // and not remembered.
    EXPECT_EQ(legalAddress(LegalPage::terms), regionUrl(ServerRegion::ir) + "/terms/");
}

TEST_F(LegalAgreementTest, TheMarkupEscapesTheCallersLeadAndLinksEachPage) {
    LegalAgreementOptions options;
    options.partner = true;
    // Holds a tag and an ampersand, so both kinds of escaping are seen in one opening.
    options.lead = QStringLiteral("By agreeing, <b>Deli</b> & Co accepts Brenvik’s");
    const QString markup = legalAgreementMarkup(legalAgreementParts(options, QStringLiteral("en")));
    // "<b>Deli</b> & Co" must come out as "&lt;b&gt;Deli&lt;/b&gt; &amp; Co", while the anchor
    // that follows stays real markup.
    EXPECT_TRUE(
        markup.startsWith(QStringLiteral("By agreeing, &lt;b&gt;Deli&lt;/b&gt; &amp; Co accepts Brenvik’s "
                                         "<a href=\"") +
                          legalAddress(LegalPage::terms) + QStringLiteral("\">Terms of Service</a>")))
        << markup.toStdString();
    // One anchor each for the terms, the partner terms and the privacy policy.
    EXPECT_EQ(markup.count(QStringLiteral("<a href=")), 3);
    // An empty lead passed through LegalTexts must give the same markup as no lead at all.
    EXPECT_EQ(LegalTexts::agreement(false, true, QStringLiteral("Read"), QString(), QStringLiteral("en")),
              legalAgreementMarkup(legalAgreementParts({false, true, QStringLiteral("Read"), std::nullopt},
                                                       QStringLiteral("en"))));
}

TEST_F(LegalAgreementTest, TheOpenerCanBeReplacedForTheWholeProcess) {
    QStringList opened;
    const auto kept = openLegalPage;
    // The recorder refers to a local list, so the earlier opener has to be put back before this
    // test returns.
    openLegalPage = [&opened](const QString& address) { opened.append(address); };
    LegalTexts::open(LegalTexts::address(QStringLiteral("privacy")));
    LegalTexts::open(LegalTexts::address(QStringLiteral("partnerTerms")));
    openLegalPage = kept;
    EXPECT_EQ(opened, (QStringList{legalAddress(LegalPage::privacy), legalAddress(LegalPage::partnerTerms)}));
    // An unknown name gives an empty string, not the address of some default page.
    EXPECT_EQ(LegalTexts::address(QStringLiteral("elsewhere")), QString());
}

} // namespace
} // namespace brenvik
