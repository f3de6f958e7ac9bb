/*
 * Pins the wording a person sees when signing in fails. A table feeds service error codes to
 * authErrorText as an ApiException and compares the sentence in each language, while a separate
 * test hands over an exception that carries no service answer and checks that its technical text
 * stays hidden.
 */
#include "brenvik_app/src/cloud/sign_in/auth_error_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>

namespace brenvik {
namespace {

struct AuthErrorCase {
    const char* code;
    const char* language;
    // Empty: the service's own sentence.
    const char16_t* expected;
};

const QString serviceSentence = QStringLiteral("The service's own sentence.");

class AuthErrorTextTable : public ::testing::TestWithParam<AuthErrorCase> {};

// An empty expectation is swapped for serviceSentence before comparing: "rate_limited" in "en"
// must return the service's sentence unchanged, while the same code in "fa" must return its own
// Persian sentence.
TEST_P(AuthErrorTextTable, WordsEachCodeInItsLanguage) {
    const AuthErrorCase& row = GetParam();
    const ApiException failure(400, QString::fromLatin1(row.code), serviceSentence);
    const QString expected = QString::fromUtf16(row.expected);
    EXPECT_EQ(authErrorText(failure, QString::fromLatin1(row.language)),
              expected.isEmpty() ? serviceSentence : expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, AuthErrorTextTable,
    ::testing::Values(
        AuthErrorCase{"email_taken", "en", u"You already have an account with this email. Sign in instead."},
        AuthErrorCase{
            "invalid_credentials", "en",
            u"That email and password don\u2019t match. Try again, or email yourself a sign-in link."},
        AuthErrorCase{"rate_limited", "en", u""}, AuthErrorCase{"invalid_totp", "en", u""},
        AuthErrorCase{"rate_limited", "fa", u"لطفاً کمی صبر کنید و دوباره تلاش کنید."},
        AuthErrorCase{"invalid_totp", "fa", u"کد نادرست است یا اعتبار آن تمام شده. کد جدیدی درخواست کنید."},
        AuthErrorCase{"invalid_code", "fa", u"کد نادرست است یا اعتبار آن تمام شده. کد جدیدی درخواست کنید."},
        AuthErrorCase{"email_taken", "fa", u"با این ایمیل حساب دارید. وارد حساب خود شوید."},
        // Persian digits in the Persian wording.
        AuthErrorCase{"weak_password", "fa", u"رمز عبور قوی\u200cتری با حداقل ۱۰ نویسه انتخاب کنید."},
        AuthErrorCase{"timeout", "fa", u"پاسخ برنویک بیش از حد طول کشید. دوباره تلاش کنید."},
        AuthErrorCase{
            "something_new", "fa",
            u"درخواست شما انجام نشد. دوباره تلاش کنید. اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید."}));

// The exact sentence is left open here: it must exist, must not leak the exception's text, and
// must differ between the two languages.
TEST(AuthErrorText, AFailureWithoutAnswerIsWordedAsAConnectionFailure) {
    const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("socket said no"));
    const QString english = authErrorText(failure, QStringLiteral("en"));
    EXPECT_FALSE(english.isEmpty());
    EXPECT_FALSE(english.contains(QStringLiteral("socket said no")));
    EXPECT_NE(authErrorText(failure, QStringLiteral("fa")), english);
}

} // namespace
} // namespace brenvik
