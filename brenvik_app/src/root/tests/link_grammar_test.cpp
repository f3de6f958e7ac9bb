#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/root/growth_code.h"
#include "brenvik_app/src/root/place_arrival.h"
#include "brenvik_app/src/root/place_link.h"
#include "brenvik_app/src/root/sso_link.h"
#include "brenvik_app/src/root/table_link.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace brenvik;

namespace {

const QString kSig22 = QStringLiteral("AbCdEfGhIjKlMnOpQrStU_");

struct EmailCase {
    const char* name;
    QString uri;
    std::optional<EmailLink> expected;
};

class EmailLinkRead : public ::testing::TestWithParam<EmailCase> {};

std::vector<EmailCase> emailCases() {
    using K = EmailLinkKind;
    const auto link = [](K kind, QString token, std::optional<QString> id = std::nullopt,
                         std::optional<QString> error = std::nullopt) {
        return std::optional<EmailLink>(EmailLink{kind, std::move(token), std::move(id), std::move(error)});
    };
    return {
        {"ErrorWinsOverEverything", "https://brenvik.co.uk/sign-in?token=t1&oauth=done&error=denied",
         link(K::signIn, "", std::nullopt, "denied")},
        {"TransferDoneBeforeOAuth", "https://business.brenvik.ir/sign-in?oauth=done&transfer=done",
         link(K::signIn, "business:browser")},
        {"OAuthDone", "/sign-in?oauth=done", link(K::signIn, "oauth:browser")},
        {"LinkDone", "/sign-in?link=done", link(K::signIn, "link:browser")},
        {"SignInToken", "/sign-in?token=abc", link(K::signIn, "abc")},
        {"VerifyTokenInFragmentOnly", "/verify-email#token=frag", link(K::verify, "frag")},
        {"FragmentTokenWins", "/verify-email?token=query#token=frag", link(K::verify, "frag")},
        {"DisagreeingRepeatedTokenIsRefused", "/reset-password?token=first&token=last", std::nullopt},
        {"PlusReadsAsSpace", "/reset-password?token=a+b%2Bc", link(K::reset, "a b+c")},
        {"TransferWithoutToken", "/transfer?id=tr_1", link(K::transfer, "", "tr_1")},
        {"TransferWithToken", "/transfer?id=tr_1&token=t", link(K::transfer, "t", "tr_1")},
        {"TransferWithoutId", "/transfer?token=t", std::nullopt},
        {"TransferWithEmptyId", "/transfer?id=&token=t", std::nullopt},
        {"Invite", "/invite?token=i1", link(K::invite, "i1")},
        {"OpenInvite", "brenvik-business:/open/invite?token=i2", link(K::invite, "i2")},
        {"EmptyToken", "/verify-email?token=", std::nullopt},
        {"UnknownPath", "/welcome?token=t", std::nullopt},
        {"NoToken", "/sign-in", std::nullopt},
    };
}

TEST_P(EmailLinkRead, ReadsTheLink) {
    EXPECT_EQ(EmailLink::fromUri(QUrl(GetParam().uri)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(EmailLinks, EmailLinkRead, ::testing::ValuesIn(emailCases()),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(EmailLinks, PlainSignInIsOnlyAnEmailTokenWithoutError) {
    EXPECT_TRUE((EmailLink{EmailLinkKind::signIn, "one-time"}).isPlainSignIn());
    EXPECT_TRUE((EmailLink{EmailLinkKind::signIn, "link:browser"}).isPlainSignIn());
    EXPECT_FALSE((EmailLink{EmailLinkKind::signIn, "oauth:app:c:v"}).isPlainSignIn());
    EXPECT_FALSE((EmailLink{EmailLinkKind::signIn, "business:browser"}).isPlainSignIn());
    EXPECT_FALSE((EmailLink{EmailLinkKind::signIn, "", std::nullopt, "denied"}).isPlainSignIn());
    EXPECT_FALSE((EmailLink{EmailLinkKind::verify, "one-time"}).isPlainSignIn());
}

struct ArrivalCase {
    const char* name;
    QString link;
    // Empty: no arrival.
    QString text;
    QString source{};
};

class ArrivalRead : public ::testing::TestWithParam<ArrivalCase> {};

std::vector<ArrivalCase> arrivalCases() {
    return {
        {"PlaceWithSignature", "/open/place/My-Cafe?s=" + kSig22, "/open/place/my-cafe?s=" + kSig22, "place"},
        {"Signature21IsNone", "/open/place/My-Cafe?s=" + kSig22.left(21), "/open/place/my-cafe", "place"},
        {"ShortFormEverything", "/r/my-cafe?mode=collection&ch=google&chat=1",
         "/open/place/my-cafe?mode=collection&ch=google&chat=1", "place"},
        {"WebsiteChannel", "/r/my-cafe?ch=website", "/open/place/my-cafe?ch=website", "website"},
        {"OddChannelDropped", "/r/my-cafe?ch=facebook", "/open/place/my-cafe", "place"},
        {"TableWithKey", "/open/table/my-cafe/T12?k=abc", "/open/table/my-cafe/T12?k=abc", "table"},
        {"TableEmptyKey", "/open/table/my-cafe/T12?k=", "/open/table/my-cafe/T12", "table"},
        {"TableMustStartWithLetterOrDigit", "/open/table/my-cafe/-12", ""},
        {"Table40Characters", "/open/table/c/T" + QString(39, 'x'), "/open/table/c/T" + QString(39, 'x'),
         "table"},
        {"Table41Characters", "/open/table/c/T" + QString(40, 'x'), ""},
        {"MenuWithSignature", "/open/menu/my-cafe?s=" + kSig22 + "&k=ignored",
         "/open/menu/my-cafe?s=" + kSig22, "menu"},
        {"Site253", "/r/" + QString(253, 'a'), "/open/place/" + QString(253, 'a'), "place"},
        {"Site254", "/r/" + QString(254, 'a'), ""},
        {"SiteWithUnderscore", "/r/my_cafe", ""},
        {"ExtraSegment", "/r/my-cafe/more", ""},
    };
}

TEST_P(ArrivalRead, ReadsAndWritesTheCustomerLink) {
    const ArrivalCase& c = GetParam();
    const std::optional<PlaceArrival> arrival = PlaceArrival::fromLink(QUrl(c.link));
    if (c.text.isEmpty()) {
        EXPECT_FALSE(arrival);
        return;
    }
    ASSERT_TRUE(arrival);
    EXPECT_EQ(arrival->link(), c.text);
    EXPECT_EQ(arrival->source, c.source);
    // The text leads back to the same arrival.
    EXPECT_EQ(PlaceArrival::fromLink(QUrl(arrival->link())), arrival);
}

INSTANTIATE_TEST_SUITE_P(CustomerLinks, ArrivalRead, ::testing::ValuesIn(arrivalCases()),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(CustomerLinks, PlaceAndTableLinksHaveTheirOwnTexts) {
    const std::optional<PlaceLink> place = PlaceLink::parse(QUrl("/r/cafe?mode=collection&ch=website"));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->text(), "/open/place/cafe?mode=collection&ch=website");
    const std::optional<PlaceLink> signedPlace =
        PlaceLink::parse(QUrl("/open/place/cafe?s=" + kSig22 + "&ch=google"));
    ASSERT_TRUE(signedPlace);
    EXPECT_EQ(signedPlace->text(), "/open/place/cafe?s=" + kSig22 + "&ch=google");
    EXPECT_EQ(PlaceLink::parse(QUrl("/r/cafe?ch=google"))->text(), "/open/place/cafe?ch=google");

    const std::optional<TableLink> table = TableLink::parse(QUrl("/open/table/cafe/%20T7%20?k=key"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->table, "T7");
    EXPECT_EQ(table->text(), "/open/table/cafe/T7?k=key");
    const std::optional<TableLink> menu = TableLink::parse(QUrl("/open/menu/cafe?k=key"));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->key);
    EXPECT_EQ(menu->text(), "/open/menu/cafe");
}

TEST(CustomerLinks, ArrivalsAreEqualAndHashedByTheirLink) {
    // A place link and a "/r/" link of the same place, signature and flags are one arrival.
    const auto a = PlaceArrival::fromLink(QUrl("/r/cafe?s=" + kSig22 + "&chat=1"));
    const auto b = PlaceArrival::fromLink(QUrl("/open/place/CAFE?chat=1&s=" + kSig22));
    const auto other = PlaceArrival::fromLink(QUrl("/r/cafe?s=" + kSig22));
    ASSERT_TRUE(a && b && other);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(*a, *other);
    QSet<PlaceArrival> set{*a, *b, *other};
    EXPECT_EQ(set.size(), 2);
}

TEST(CustomerLinks, SsoLinkKeepsTheReturnInsideTheSite) {
    struct Case {
        QString r;
        QString expected;
    };
    const std::vector<Case> cases{
        {"%2Fmenu", "/menu"},
        {"menu", "/"},
        {"%2F%2Fevil.example", "/"},
        {"%2F%5Cevil.example", "/"},
        {"%2F" + QString(299, 'x'), "/" + QString(299, 'x')},
        {"%2F" + QString(300, 'x'), "/"},
    };
    for (const Case& c : cases) {
        const std::optional<SsoLink> sso = SsoLink::parse(QUrl("/open/sso/cafe?r=" + c.r));
        ASSERT_TRUE(sso) << c.r.toStdString();
        EXPECT_EQ(sso->returnPath, c.expected) << c.r.toStdString();
    }
    const std::optional<SsoLink> bare = SsoLink::parse(QUrl("/open/sso/cafe?via=email"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->returnPath, "/");
    EXPECT_EQ(bare->text(), "/open/sso/cafe?r=%2F&via=email");
    EXPECT_FALSE(SsoLink::parse(QUrl("/open/sso/cafe/extra")));
    EXPECT_FALSE(SsoLink::parse(QUrl("/open/sso")));
}

TEST(GrowthCodes, NormalForm) {
    const std::vector<std::pair<QString, QString>> cases{
        {"  ab-12 cd ", "AB12CD"},
        {"abc", ""},
        {"AB_12", ""},
        {"a-b-c-d", "ABCD"},
        {QString(20, 'z'), QString(20, 'Z')},
        {QString(21, 'z'), ""},
        {"ab\t12", "AB12"},
        {"ab12é", ""},
    };
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(normaliseCode(raw), expected) << raw.toStdString();
}

} // namespace
