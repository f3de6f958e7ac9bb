// Which links may carry a token into the app: only the app's own schemes and the product's own site, and
// only links whose parameters read one way. Everything else gives no link, so nothing is stored or sent.

#include "brenvik_app/src/cloud/email_link.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace brenvik;

namespace {

// An empty expected means fromUri must give no link at all. Otherwise the whole value is compared,
// so a right token with the wrong kind, or with a stray id or error, still fails.
struct LinkCase {
    std::string name;
    QString uri;
    std::optional<EmailLink> expected;
};

// Builds the expected value of an accepted link. An id or error left out is expected to be absent,
// so a row also fails when the reader fills in one that the URI did not carry.
std::optional<EmailLink> linkOf(EmailLinkKind kind, QString token, std::optional<QString> id = std::nullopt,
                                std::optional<QString> error = std::nullopt) {
    return EmailLink{kind, std::move(token), std::move(id), std::move(error)};
}

// GoogleTest takes the returned text as the last part of the test's name. It must be unique within
// its suite and hold just letters, digits and underscores, so row names are written without
// spaces.
std::string caseName(const ::testing::TestParamInfo<LinkCase>& info) {
    return info.param.name;
}

// Both fixtures are empty, since a test needs nothing but its row. They are separate types so that
// each list of rows runs under its own suite and test name.
class EmailLinkOrigin : public ::testing::TestWithParam<LinkCase> {};
class EmailLinkBadInput : public ::testing::TestWithParam<LinkCase> {};

// Rows that vary where a link comes from while the parameters stay simple. A token is accepted
// from the query as well as from the fragment, so the place of the token does not decide these
// cases.
std::vector<LinkCase> originCases() {
    using K = EmailLinkKind;
    // Shared by the accepted rows that carry v1: whatever the host's case, an explicit port 443 or
    // the app scheme, the resulting link has to be identical.
    const std::optional<EmailLink> verify = linkOf(K::verify, "v1");
    // BrowserReturnOnTheSite has no token in its address: transfer=done on the business site gives
    // the fixed token "business:browser" instead. For the port, 443 written out equals the https
    // default and passes, while 8443 is refused.
    return {
        {"UkSite", "https://brenvik.co.uk/verify-email#token=v1", verify},
        {"IrSite", "https://brenvik.ir/verify-email?token=v1", verify},
        {"WwwSite", "https://www.brenvik.co.uk/verify-email?token=v1", verify},
        {"BusinessSite", "https://business.brenvik.ir/verify-email?token=v1", verify},
        {"HostInCapitals", "HTTPS://Brenvik.IR/verify-email?token=v1", verify},
        {"ExplicitHttpsPort", "https://brenvik.ir:443/verify-email?token=v1", verify},
        {"AppScheme", "brenvik:/verify-email?token=v1", verify},
        {"BusinessAppScheme", "brenvik-business:/sign-in#token=s1", linkOf(K::signIn, "s1")},
        {"WithinTheApp", "/reset-password#token=r1", linkOf(K::reset, "r1")},
        {"BrowserReturnOnTheSite", "https://business.brenvik.co.uk/sign-in?transfer=done",
         linkOf(K::signIn, "business:browser")},
        {"OtherHost", "https://evil.example/verify-email?token=v1", std::nullopt},
        {"LookalikeHost", "https://brenvik.ir.evil.example/verify-email?token=v1", std::nullopt},
        {"HostEndingLikeTheSite", "https://notbrenvik.ir/verify-email?token=v1", std::nullopt},
        {"OtherSubDomain", "https://food.brenvik.ir/verify-email?token=v1", std::nullopt},
        {"PlainHttpOnTheSite", "http://brenvik.ir/verify-email?token=v1", std::nullopt},
        {"OtherPort", "https://brenvik.ir:8443/verify-email?token=v1", std::nullopt},
        {"UserInfo", "https://someone@brenvik.ir/verify-email?token=v1", std::nullopt},
        {"OtherScheme", "javascript:/verify-email?token=v1", std::nullopt},
        {"FileScheme", "file:///verify-email?token=v1", std::nullopt},
        {"HostWithoutScheme", "//evil.example/verify-email?token=v1", std::nullopt},
        // An error return from elsewhere would still reach the sign-in screens.
        {"ErrorFromOtherHost", "https://evil.example/sign-in?error=denied", std::nullopt},
    };
}

// These links have no scheme or host, the form that WithinTheApp shows to be accepted, so a
// refusal here comes from the parameters and not from the origin.
std::vector<LinkCase> badInputCases() {
    using K = EmailLinkKind;
    // The two sides of the limit: 4096 characters are still read, and 4097 are the first length
    // refused.
    const QString longest(4096, QLatin1Char('a'));
    const QString tooLong(4097, QLatin1Char('a'));
    const QString huge(100 * 1024, QLatin1Char('t'));
    // Decoding must leave one reading. "ab%2541" decodes to "ab%41", which a second pass would
    // turn into "abA", so it is refused. Bytes that are not UTF-8 refuse the link even in a
    // parameter nobody reads (x=%C3), whereas an unread parameter may be huge or repeated.
    return {
        {"TokenAtTheLimit", "/verify-email?token=" + longest, linkOf(K::verify, longest)},
        {"TokenOverTheLimit", "/verify-email?token=" + tooLong, std::nullopt},
        {"HundredKilobyteTokenInTheFragment", "/sign-in#token=" + huge, std::nullopt},
        // The limit holds for every value read: an oversized error or id is refused too.
        {"HugeError", "/sign-in?error=" + huge, std::nullopt},
        {"HugeTransferId", "/transfer?id=" + huge, std::nullopt},
        // A long parameter the rules never read changes nothing.
        {"HugeUnreadParameter", "/verify-email?token=v1&utm=" + huge, linkOf(K::verify, "v1")},
        {"RepeatedTokenAgreeing", "/verify-email?token=v1&token=v1", linkOf(K::verify, "v1")},
        {"RepeatedTokenInTheFragment", "/verify-email#token=a&token=b", std::nullopt},
        // The fragment's token still wins over an agreeing-or-not query: they are two places, not a repeat.
        {"QueryAndFragmentDisagree", "/verify-email?token=q#token=f", linkOf(K::verify, "f")},
        {"RepeatedErrorDisagreeing", "/sign-in?error=denied&error=cancelled", std::nullopt},
        {"RepeatedIdDisagreeing", "/transfer?id=tr_1&id=tr_2", std::nullopt},
        {"RepeatedDoneDisagreeing", "/sign-in?transfer=done&transfer=no&oauth=done", std::nullopt},
        {"RepeatedUnreadParameter", "/verify-email?token=v1&utm=a&utm=b", linkOf(K::verify, "v1")},
        {"BrokenPercent", "/verify-email?token=ab%zz", std::nullopt},
        {"TruncatedPercent", "/verify-email?token=ab%4", std::nullopt},
        {"DoubleEncoded", "/verify-email?token=ab%2541", std::nullopt},
        {"NotUtf8", "/verify-email?token=ab%FF%FE", std::nullopt},
        {"NotUtf8InAnUnreadParameter", "/verify-email?token=v1&x=%C3", std::nullopt},
        {"EncodedNul", "/verify-email?token=a%00b", std::nullopt},
        {"EncodedLineBreak", "/reset-password?token=a%0Ab", std::nullopt},
        {"EncodedBidiOverride", "/reset-password?token=a%E2%80%AEb", std::nullopt},
        {"ControlInTheError", "/sign-in?error=denied%0D%0Aforged", std::nullopt},
        {"EncodedUnicodeLetters", "/verify-email?token=%D8%A7%D9%84",
         linkOf(K::verify, QStringLiteral("ال"))},
    };
}

} // namespace

TEST_P(EmailLinkOrigin, OnlyTheAppsOwnPlacesGiveALink) {
    EXPECT_EQ(EmailLink::fromUri(QUrl(GetParam().uri)), GetParam().expected);
}

// QUrl parses tolerantly by default and rewrites a stray percent sign as %25, so "ab%zz" reaches
// fromUri as "ab%25zz". The broken-percent rows must be refused in that repaired form too.
TEST_P(EmailLinkBadInput, RefusedWholeOrReadOneWay) {
    EXPECT_EQ(EmailLink::fromUri(QUrl(GetParam().uri)), GetParam().expected);
}

// Each parameterised suite needs its own instantiation to run its rows. The shared prefix does not
// clash because the suite names differ, giving names such as
// EmailLinks/EmailLinkOrigin.OnlyTheAppsOwnPlacesGiveALink/UkSite.
INSTANTIATE_TEST_SUITE_P(EmailLinks, EmailLinkOrigin, ::testing::ValuesIn(originCases()), caseName);
INSTANTIATE_TEST_SUITE_P(EmailLinks, EmailLinkBadInput, ::testing::ValuesIn(badInputCases()), caseName);
