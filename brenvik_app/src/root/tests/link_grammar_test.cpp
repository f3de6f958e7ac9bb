/*
 * Tests how EmailLink::fromUri() reads the links of e-mails and of the browser's return, and which
 * of them count as a plain sign-in. emailCases() holds the table, and each row runs as a test of
 * its own through the parameterised suite.
 */
#include "brenvik_app/src/cloud/email_link.h"

#include <gtest/gtest.h>

using namespace brenvik;

namespace {

struct EmailCase {
    const char* name;
    QString uri;
    std::optional<EmailLink> expected;
};

class EmailLinkRead : public ::testing::TestWithParam<EmailCase> {};

std::vector<EmailCase> emailCases() {
    using K = EmailLinkKind;
    // Gives an optional, so that these rows and the std::nullopt rows, which stand for "not an
    // e-mail link", have the same type.
    const auto link = [](K kind, QString token, std::optional<QString> id = std::nullopt,
                         std::optional<QString> error = std::nullopt) {
        return std::optional<EmailLink>(EmailLink{kind, std::move(token), std::move(id), std::move(error)});
    };
    // The order of the checks matters for sign-in links: an error beats both the token and
    // oauth=done, and transfer=done beats oauth=done. A token in the fragment beats one in the
    // query, but two different tokens in the query refuse the link. A plus must become a space
    // before the percent codes are decoded: a+b%2Bc gives "a b+c", while the other order would
    // lose the real plus. A transfer needs its id but not its token.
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

// The row names become part of the test names, so they must be unique and hold only letters and
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EmailLinks, EmailLinkRead, ::testing::ValuesIn(emailCases()),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(EmailLinks, PlainSignInIsOnlyAnEmailTokenWithoutError) {
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_TRUE((EmailLink{EmailLinkKind::signIn, "one-time"}).isPlainSignIn());
    EXPECT_TRUE((EmailLink{EmailLinkKind::signIn, "link:browser"}).isPlainSignIn());
    // The text before the colon decides: link: is still plain, while oauth: and business: are not.
    EXPECT_FALSE((EmailLink{EmailLinkKind::signIn, "oauth:app:c:v"}).isPlainSignIn());
    EXPECT_FALSE((EmailLink{EmailLinkKind::signIn, "business:browser"}).isPlainSignIn());
    EXPECT_FALSE((EmailLink{EmailLinkKind::signIn, "", std::nullopt, "denied"}).isPlainSignIn());
    EXPECT_FALSE((EmailLink{EmailLinkKind::verify, "one-time"}).isPlainSignIn());
}

} // namespace
