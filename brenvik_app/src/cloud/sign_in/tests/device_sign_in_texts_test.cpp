/*
 * Checks the English and Persian device sign-in wordings, asked for by language code or through an
 * object that finds its language in the localization scope above it.
 */
#include "brenvik_app/src/cloud/sign_in/device_sign_in_texts.h"

#include "brenvik_app/l10n/localization_scope.h"

#include <QObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

TEST(DeviceSignInTexts, EnglishAndPersianWordings) {
    struct Row {
        const char* name;
        const char* english;
    };
    const std::vector<Row> rows{
        {"title", "Sign in with Face ID or fingerprint"},
        {"explanation", "Next time, sign in without typing a password. You can change this in Settings."},
        {"turnOn", "Turn on"},
        {"notNow", "Not now"},
        {"failure", "Use your password or another sign-in option, or try again."}};
    static const QRegularExpression latin(QStringLiteral("[A-Za-z0-9]"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        EXPECT_EQ(device_sign_in_texts::word(name, QStringLiteral("en")), QString::fromLatin1(row.english));
        const QString persian = device_sign_in_texts::word(name, QStringLiteral("fa"));
        // An unknown name comes back unchanged, as the last check shows, so a result equal to the
        // name would mean that the Persian wording is missing.
        EXPECT_NE(persian, name);
        // A Latin letter or digit would mean English text left in the Persian wording.
        EXPECT_FALSE(persian.contains(latin)) << persian.toStdString();
    }
    EXPECT_EQ(device_sign_in_texts::word(QStringLiteral("nothing"), QStringLiteral("fa")), u"nothing");
}

TEST(DeviceSignInTexts, TheFailureSentenceFollowsTheWordingOfTheContext) {
    const QString english = QStringLiteral("Use your password or another sign-in option, or try again.");
    const QString persian = QString::fromUtf16(u"با رمز یا روش دیگری وارد شوید، یا دوباره تلاش کنید.");
    EXPECT_EQ(deviceSignInFailureText(QStringLiteral("en")), english);
    EXPECT_EQ(deviceSignInFailureText(QStringLiteral("fa")), persian);

    LocalizationScope scope;
    // Declared after its parent, the view is destroyed first and leaves the parent's child list;
    // in the other order the scope would delete an object on the stack.
    QObject view(&scope);
    EXPECT_FALSE(isPersian(&view)) << "no wording installed: English";
    ASSERT_TRUE(scope.setLocale(QStringLiteral("fa")));
    EXPECT_TRUE(isPersian(&view));
    EXPECT_EQ(deviceSignInFailureText(&view), persian);
    // The same view is asked again after a switch, so the answer must follow the scope's present
    // locale and not an earlier one.
    ASSERT_TRUE(scope.setLocale(QStringLiteral("en")));
    EXPECT_FALSE(isPersian(&view));
    EXPECT_EQ(deviceSignInFailureText(&view), english);

    EXPECT_TRUE(isPersian(QStringLiteral("fa")));
    EXPECT_FALSE(isPersian(QStringLiteral("en")));
    EXPECT_FALSE(isPersian(QString()));
}

} // namespace
} // namespace brenvik
