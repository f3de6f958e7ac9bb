/*
 * Checks the customer store from its text and password helpers up to sign-up, sign-in, sessions,
 * one-time codes, profile changes and record lookups. The helpers are tested without a database;
 * the rest goes through the fixture, acting by way of the store and then comparing its answer with
 * the raw row. Some tests write rows directly, to get states that sign-up refuses or would be slow
 * to reach. Time comes from the fixture's clock, so expiry is tested to the millisecond by
 * advancing it.
 */
#include "harlune_apps/app_data/tests/customer_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

using platform::testing::runTask;

namespace harlune::testing::customer_store_test {
namespace {

using namespace std::chrono_literals;
using SignUpResult = CustomerStore::SignUpResult;

// Expected both when the e-mail is already taken and when two sign-ups race for it.
const QString duplicateSentence = QStringLiteral(
    "We couldn’t make an account with those details. If you already have one, sign in instead.");

std::string utf8(const QString& text) {
    return text.toStdString();
}

// PBKDF2-HMAC-SHA256 at 60000 iterations, worked out with the openssl command line:
// openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt pass:P -kdfopt salt:S -kdfopt iter:60000 PBKDF2
TEST(CustomerPasswords, HashIsPbkdf2OfTheSaltTextAsOpensslWorksItOut) {
    // The salt enters as its text and is not decoded first; the third salt is not even base64 of
    // sixteen bytes. The second password pins the UTF-8 encoding of letters outside ASCII. A
    // change to any of this would lock out every account whose hash is already stored.
    const struct {
        const char* password;
        const char* salt;
        const char* hash;
    } cases[] = {
        {"correct horse battery", "c2FsdHNhbHRzYWx0c2FsdA==", "_KFtEK1PJoYY4TPjRGEN9lMKWu7VMvDfItZFn4Gma0U="},
        {"pässwörd€ 🍕", "AAECAwQFBgcICQoLDA0ODw==", "wggX6HwKHNRMlBlyG9WgJ-IHZsfmCcsVLxELRsL1ssY="},
        {"x", "ix-void-client-pepper", "YYS8PMS9z9ZuEUTO7Z2BVwTcUogUHarLqM-bgv-YHfc="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hashPassword(QString::fromUtf8(c.password), QString::fromUtf8(c.salt)),
                  QString::fromUtf8(c.hash))
            << c.password;
}

TEST(CustomerPasswords, SaltsAreSixteenRandomBytesInPaddedBase64Url) {
    // Sixteen bytes are five groups of three and one left over: 5 × 4 characters, then two more
    // and "==", which makes 24.
    const QString a = CustomerStore::newSalt();
    const QString b = CustomerStore::newSalt();
    EXPECT_EQ(a.size(), 24);
    EXPECT_TRUE(a.endsWith(QStringLiteral("==")));
    EXPECT_EQ(QByteArray::fromBase64(a.toLatin1(), QByteArray::Base64UrlEncoding).size(), 16);
    EXPECT_NE(a, b);
}

TEST(CustomerTexts, LowerTrimAndLikeEscape) {
    // The no-break space U+00A0 counts as a blank too, so an address pasted from a web page still
    // matches.
    EXPECT_EQ(lowerTrim(QStringLiteral(" \t Ann.Smith@Example.COM\u00A0\n")),
              QStringLiteral("ann.smith@example.com"));
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"plain", "plain"},
        {"100%", "100\\%"},
        {"a_b", "a\\_b"},
        {"back\\slash", "back\\\\slash"},
        // The backslash goes first, so the escapes added for % and _ are not doubled.
        {"\\%_", "\\\\\\%\\_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(likeEscape(QString::fromUtf8(c.text)), QString::fromUtf8(c.escaped)) << c.text;
}

TEST(CustomerTexts, CleanPhoneAcceptsSixToFifteenDigitsAsTyped) {
    // An empty text and no value mean different things here: a blank phone is accepted and comes
    // back as an empty string, while nullopt is a refusal. The length limit applies apart from the
    // digit count: the 24- and 25-character cases both have 13 digits, and only the extra blank
    // makes the second one fail.
    const struct {
        const char* text;
        std::optional<QString> clean;
    } cases[] = {
        {"", QString()},
        {"   ", QString()},
        {" +44 20 7946 0958 ", QStringLiteral("+44 20 7946 0958")},
        {"(0113) 496-0000", QStringLiteral("(0113) 496-0000")},
        {"123456", QStringLiteral("123456")},
        {"12345", std::nullopt},
        {"1234567890123456", std::nullopt}, // 16 digits
        {"+-() .+-() .1", std::nullopt},    // the right characters but one digit
        {"0113 496 0000 ext 2", std::nullopt},
        {"0 1 2 3 4 5 6 7 8 9 0 12", QStringLiteral("0 1 2 3 4 5 6 7 8 9 0 12")}, // 24 characters
        {"0 1 2 3 4 5 6 7 8 9 0 1 2", std::nullopt},                              // 25 characters
        {"0113\n4960000", QStringLiteral("0113\n4960000")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomerStore::cleanPhone(QString::fromUtf8(c.text)), c.clean) << c.text;
}

using CustomerAccounts = CustomerTest;

TEST_F(CustomerAccounts, SignUpRefusesWhatIsWrongInOrderAndStoresNothing) {
    const QString ok = QStringLiteral("open sesame");
    // Each row breaks one rule, except "name before e-mail", which breaks two to show that the
    // name is judged first. The long address is 64 + 1 + 132 + 4 = 201 characters, with the part
    // before the at one short of the 65 refused above it, so the total length is what fails.
    const struct {
        const char* why;
        QString email;
        QString name;
        QString password;
        QString phone;
        QString sentence;
    } cases[] = {
        {"empty name", "ann@example.com", "   ", ok, "", "Give your name (up to 80 letters)."},
        {"81 letters", "ann@example.com", QString(81, u'a'), ok, "", "Give your name (up to 80 letters)."},
        {"name before e-mail", "nope", "", ok, "", "Give your name (up to 80 letters)."},
        {"no at", "ann.example.com", "Ann", ok, "", "That email address doesn’t look right."},
        {"one-letter ending", "ann@example.c", "Ann", ok, "", "That email address doesn’t look right."},
        {"digits at the end", "ann@example.c0m", "Ann", ok, "", "That email address doesn’t look right."},
        {"blank inside", "ann smith@example.com", "Ann", ok, "", "That email address doesn’t look right."},
        {"angle bracket", "ann<x>@example.com", "Ann", ok, "", "That email address doesn’t look right."},
        {"quote", "an\"n@example.com", "Ann", ok, "", "That email address doesn’t look right."},
        {"backslash", "an\\n@example.com", "Ann", ok, "", "That email address doesn’t look right."},
        {"two ats", "ann@home@example.com", "Ann", ok, "", "That email address doesn’t look right."},
        {"65 before the at", QString(65, u'a') + "@example.com", "Ann", ok, "",
         "That email address doesn’t look right."},
        {"201 characters", QString(64, u'a') + "@" + QString(132, u'b') + ".com", "Ann", ok, "",
         "That email address doesn’t look right."},
        {"7 characters", "ann@example.com", "Ann", "1234567", "",
         "Choose a password of at least 8 characters."},
        {"201 characters", "ann@example.com", "Ann", QString(201, u'p'), "", "That password is too long."},
        {"five digits", "ann@example.com", "Ann", ok, "12345", "That phone number doesn’t look right."},
        {"letters", "ann@example.com", "Ann", ok, "call me maybe", "That phone number doesn’t look right."},
    };
    for (const auto& c : cases) {
        const SignUpResult result = runTask(customers->signUp(c.email, c.name, c.password, c.phone));
        EXPECT_EQ(result.error, c.sentence) << c.why;
        // A refusal carries a sentence and no account; callers can rely on having one or the
        // other.
        EXPECT_FALSE(result.customer) << c.why;
    }
    // Counted once after the whole table, so a row left behind by any of the refusals shows up
    // here.
    EXPECT_EQ(runTask(customers->count()), 0);
}

TEST_F(CustomerAccounts, SignUpStoresCleanValuesAndAHashOfThePassword) {
    // With the blanks around it the name is 83 characters, so it passes only if trimming comes
    // before the length check. The password is the reverse: " 8 chars" is exactly 8 characters
    // with its leading blank, and trimming it would leave 7, too few.
    const QString name80(80, u'n');
    const SignUpResult result = runTask(customers->signUp(
        QStringLiteral("  Ann.Smith@Example.COM "), QStringLiteral("  ") + name80 + QStringLiteral(" "),
        QStringLiteral(" 8 chars"), QStringLiteral(" +44 20 7946 0958 ")));
    ASSERT_FALSE(result.error) << result.error->toStdString();
    ASSERT_TRUE(result.customer);
    const Customer& ann = *result.customer;
    const Json row = stored(ann.id);
    EXPECT_EQ(row["name"], utf8(name80));
    EXPECT_EQ(row["email"], "ann.smith@example.com");
    EXPECT_EQ(row["phone"], "+44 20 7946 0958");
    // New accounts start at version 1. Session tokens carry this number, and raising it is what
    // ends them.
    EXPECT_EQ(row["v"], 1);
    const QString salt = QString::fromStdString(row["salt"].get<std::string>());
    EXPECT_EQ(salt.size(), 24);
    // The password is hashed as given, blanks and all.
    EXPECT_EQ(QString::fromStdString(row["hash"].get<std::string>()),
              hashPassword(QStringLiteral(" 8 chars"), salt));
    EXPECT_EQ(ann.createdAt, clock.nowMs());
    // The whole object is compared, so a hash, a salt or any other extra key slipping into the
    // public form fails the test.
    EXPECT_EQ(ann.toJson(), (Json{{"id", ann.id},
                                  {"name", utf8(name80)},
                                  {"email", "ann.smith@example.com"},
                                  {"phone", "+44 20 7946 0958"},
                                  {"since", "2026-12-01"}}));

    // "password" has exactly 8 characters, the shortest length accepted. An empty phone is stored
    // as an empty string, not left out.
    const Customer bob = signUp(QStringLiteral("bob@example.com"), QStringLiteral("password"),
                                QStringLiteral("Bob"), QStringLiteral(""));
    EXPECT_EQ(stored(bob.id)["phone"], "");
    // Each account gets its own salt, so two customers with the same password do not end up with
    // the same hash.
    EXPECT_NE(stored(bob.id)["salt"], row["salt"]);
}

TEST_F(CustomerAccounts, AnEmailInOtherCaseIsTheSameAccount) {
    signUp(QStringLiteral("ann@example.com"));
    const SignUpResult again =
        runTask(customers->signUp(QStringLiteral("  ANN@Example.Com "), QStringLiteral("Ann"),
                                  QStringLiteral("other password"), QString()));
    EXPECT_EQ(again.error, duplicateSentence);
    EXPECT_FALSE(again.customer);
    EXPECT_EQ(runTask(customers->count()), 1);
}

// A QCoro task starts running when it is called, not when it is awaited, so both sign-ups are
// under way before the first co_await. If the check for a taken e-mail and the insert were not
// kept together, both could find the address free. The store is held by reference and must outlive
// the task.
QCoro::Task<std::pair<SignUpResult, SignUpResult>> signUpTwiceAtOnce(CustomerStore& store) {
    QCoro::Task<SignUpResult> first = store.signUp(QStringLiteral("ann@example.com"), QStringLiteral("Ann"),
                                                   QStringLiteral("first password"), QString());
    QCoro::Task<SignUpResult> second = store.signUp(QStringLiteral("ANN@example.com"), QStringLiteral("Ann"),
                                                    QStringLiteral("second password"), QString());
    SignUpResult a = co_await std::move(first);
    SignUpResult b = co_await std::move(second);
    co_return std::pair{std::move(a), std::move(b)};
}

TEST_F(CustomerAccounts, SignUpsAtTheSameMomentMakeOneAccount) {
    const auto [first, second] = runTask(signUpTwiceAtOnce(*customers));
    // The sign-up called first wins, not whichever finishes hashing first.
    EXPECT_TRUE(first.customer);
    EXPECT_FALSE(first.error);
    EXPECT_EQ(second.error, duplicateSentence);
    EXPECT_EQ(runTask(customers->count()), 1);
    // A refusal does not stop the queue.
    signUp(QStringLiteral("bob@example.com"));
}

// The recursive query adds rows 1 to 49999 straight into the table, without the password hashing a
// real sign-up does. One more account makes 50000 and must still be let in. If the soft-deleted
// row or the one of app 2 were counted, the limit would be reached too early and that sign-up
// would throw.
TEST_F(CustomerAccounts, A50000thAccountIsTheLast) {
    // Accounts of another app and soft-deleted ones do not count.
    db->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 49999) "
                       "INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                       "SELECT 1, '_customers', json_object('email', 'c' || i || '@example.com'), 0, 0 "
                       "FROM n"));
    store(QStringLiteral("_customers"), {{"email", "gone@example.com"}, {"_deleted", {{"by", "Sam"}}}});
    store(QStringLiteral("_customers"), {{"email", "other@example.com"}}, 2);
    signUp(QStringLiteral("last@example.com"));
    const SignUpResult full = runTask(customers->signUp(
        QStringLiteral("late@example.com"), QStringLiteral("Lee"), QStringLiteral("password"), QString()));
    EXPECT_EQ(full.error, QStringLiteral("Accounts can’t be made here right now. Please call us."));
    // The refused sign-up leaves no row, so the count stays at the limit.
    EXPECT_EQ(runTask(customers->count()), 50000);
}

TEST_F(CustomerAccounts, SignInNeedsTheRightPasswordAndSaysNothingElse) {
    // The longest password sign-up accepts. Sign-in cuts what is typed to the same length, so 200
    // characters plus "and more" still match, while the first 199 do not.
    const QString long200(200, u'x');
    const Customer ann = signUp(QStringLiteral("ann@example.com"), long200);
    // A record with a salt but no hash, written directly because sign-up always stores both. Even
    // an empty password must not open it.
    store(QStringLiteral("_customers"),
          {{"name", "No hash"}, {"email", "nohash@example.com"}, {"salt", "s"}});

    const struct {
        const char* why;
        QString email;
        QString password;
        bool in;
    } cases[] = {
        {"right", "ann@example.com", long200, true},
        {"e-mail typed loosely", "  ANN@example.COM ", long200, true},
        {"cut to 200 characters", "ann@example.com", long200 + QStringLiteral("and more"), true},
        {"one short", "ann@example.com", long200.left(199), false},
        {"wrong", "ann@example.com", "open sesame", false},
        {"unknown e-mail", "bob@example.com", long200, false},
        {"empty e-mail", "", long200, false},
        {"no stored hash", "nohash@example.com", "", false},
    };
    for (const auto& c : cases) {
        const std::optional<Customer> found = runTask(customers->signIn(c.email, c.password));
        // Every refusal is the same empty optional, so the caller cannot tell an unknown e-mail
        // from a wrong password.
        ASSERT_EQ(found.has_value(), c.in) << c.why;
        if (found) {
            EXPECT_EQ(found->id, ann.id) << c.why;
        }
    }
}

TEST_F(CustomerAccounts, SessionsPassUntilTamperedExpiredOrEnded) {
    Customer ann = signUp(QStringLiteral("ann@example.com"));
    const QString token = customers->session(ann);
    // The token reads id.version.expiry.signature. The first three parts are the text that is
    // signed.
    const QStringList parts = token.split(QLatin1Char('.'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QString::number(ann.id));
    EXPECT_EQ(parts[1], QStringLiteral("1"));
    // Sixty days are 5,184,000,000 ms, more than a 32-bit int holds; the LL keeps the product in
    // 64 bits.
    EXPECT_EQ(parts[2].toLongLong(), clock.nowMs() + 60LL * 24 * 3600 * 1000);
    // 43 characters are what 32 bytes take in base64 without padding; the stored password hash
    // keeps its "=" and has 44.
    EXPECT_EQ(parts[3].size(), 43);
    ASSERT_TRUE(runTask(customers->fromSession(token)));
    EXPECT_EQ(runTask(customers->fromSession(token))->id, ann.id);

    QString flipped = token;
    // Changes a character inside the signature and never swaps it for itself. The last character
    // would be a poor choice: of its 6 bits only 4 carry data, so A and B there can decode to the
    // same bytes.
    flipped[flipped.size() - 5] = flipped[flipped.size() - 5] == u'A' ? u'B' : u'A';
    const QString payload = parts[0] + QStringLiteral(".1.") + parts[2];
    // Signed right but padded past 200 characters with leading zeros of the id.
    const QString padded = QString(190, u'0') + payload;
    const QString paddedToken = padded + QLatin1Char('.') + customers->sign(padded);
    // Same table key but app 2, so a token from there can only be refused if the app is part of
    // what the signature depends on.
    AppData otherApp = dataOf(kCustomerLayout, 2);
    CustomerStore otherStore(otherApp, QStringLiteral("table-key-of-app-1"));
    CustomerStore otherKey(*data, QStringLiteral("another key"));
    // Rows with a changed id or expiry keep the old signature and fail because it no longer fits.
    // The "not a number" and "over 200 characters" rows are signed correctly, so they reach the
    // rules that the signature does not cover.
    const struct {
        const char* why;
        QString token;
    } refused[] = {
        {"empty", ""},
        {"three parts", payload},
        {"five parts", token + QStringLiteral(".x")},
        {"one character of the signature changed", flipped},
        {"another customer's id", QString::number(ann.id + 1) + token.mid(parts[0].size())},
        {"a later expiry", parts[0] + ".1." + QString::number(parts[2].toLongLong() + 1) + "." + parts[3]},
        {"over 200 characters", paddedToken},
        {"signed by another app", otherStore.session(ann)},
        {"signed with another key", otherKey.session(ann)},
        {"not a number", QStringLiteral("x.1.") + parts[2] + "." + customers->sign("x.1." + parts[2])},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(runTask(customers->fromSession(c.token))) << c.why;
    EXPECT_GT(paddedToken.size(), 200);
    // Dropping 100 of the 190 zeros brings the token under the limit: with a one-digit id it goes
    // from 251 characters to 151. That it passes shows that length alone refused the longer one,
    // and that the id is read as a number.
    EXPECT_TRUE(runTask(customers->fromSession(padded.mid(100) + "." + customers->sign(padded.mid(100)))))
        << "the same token under 200 characters passes";

    // The expiry moment itself still counts as valid; one millisecond later does not.
    clock.advance(std::chrono::days(60));
    EXPECT_TRUE(runTask(customers->fromSession(token))) << "valid up to its expiry";
    clock.advance(1ms);
    EXPECT_FALSE(runTask(customers->fromSession(token))) << "expired";
}

TEST_F(CustomerAccounts, EndingSessionsOrChangingThePasswordStopsEarlierTokens) {
    Customer ann = signUp(QStringLiteral("ann@example.com"));
    const QString before = customers->session(ann);
    // Raises the version in the row and in ann alike. If ann kept the old number, the token made
    // from it below would already be out of date.
    runTask(customers->endSessions(ann));
    EXPECT_EQ(ann.version(), 2);
    EXPECT_EQ(stored(ann.id)["v"], 2);
    EXPECT_FALSE(runTask(customers->fromSession(before)));
    const QString second = customers->session(ann);
    EXPECT_TRUE(runTask(customers->fromSession(second)));

    // Both refusals must leave the version at 2, otherwise a mistyped new password would sign the
    // customer out everywhere.
    EXPECT_EQ(runTask(customers->setPassword(ann, QStringLiteral("1234567"))),
              QStringLiteral("The password needs at least 8 characters."));
    EXPECT_EQ(runTask(customers->setPassword(ann, QString(201, u'p'))),
              QStringLiteral("That password is too long."));
    EXPECT_TRUE(runTask(customers->fromSession(second))) << "a refused change ends nothing";
    EXPECT_EQ(runTask(customers->setPassword(ann, QStringLiteral("new secret"))), std::nullopt);
    // The successful change moves the version from 2 to 3, so a token carrying 2 no longer matches
    // the row.
    EXPECT_FALSE(runTask(customers->fromSession(second)));
    EXPECT_EQ(reread(ann.id).version(), 3);
    EXPECT_FALSE(
        runTask(customers->signIn(QStringLiteral("ann@example.com"), QStringLiteral("open sesame"))));
    EXPECT_TRUE(runTask(customers->signIn(QStringLiteral("ann@example.com"), QStringLiteral("new secret"))));
}

TEST_F(CustomerAccounts, SessionsOfRemovedAccountsFail) {
    const Customer ann = signUp(QStringLiteral("ann@example.com"));
    const Customer bob = signUp(QStringLiteral("bob@example.com"));
    const QString annToken = customers->session(ann);
    const QString bobToken = customers->session(bob);
    // Both tokens are still signed correctly and unexpired; they fail because the account is
    // looked up on each use. Removing deletes the row itself, while a soft delete keeps it but
    // hides it from get, count and sessions.
    runTask(customers->remove(ann.id));
    EXPECT_TRUE(stored(ann.id).is_null()) << "removed for good";
    EXPECT_FALSE(runTask(customers->fromSession(annToken)));
    runTask(data->softDelete(QStringLiteral("_customers"), {bob.id}, {.by = "Sam", .batch = "b1"}));
    EXPECT_FALSE(runTask(customers->fromSession(bobToken)));
    EXPECT_FALSE(runTask(customers->get(bob.id)));
    EXPECT_EQ(runTask(customers->count()), 0);
}

TEST_F(CustomerAccounts, ACodeWorksOnceBeforeItExpires) {
    const Customer ann = signUp(QStringLiteral("ann@example.com"));
    // Expires at this very millisecond and still works, the same inclusive limit as for sessions.
    // The other code is one millisecond past it.
    customers->codes().insert(QStringLiteral("123456"), {.customerId = ann.id, .expiresAt = clock.nowMs()});
    customers->codes().insert(QStringLiteral("old"), {.customerId = ann.id, .expiresAt = clock.nowMs() - 1});
    EXPECT_FALSE(runTask(customers->redeemCode(QStringLiteral("654321"))));
    const std::optional<Customer> redeemed = runTask(customers->redeemCode(QStringLiteral("123456")));
    ASSERT_TRUE(redeemed);
    EXPECT_EQ(redeemed->id, ann.id);
    EXPECT_FALSE(runTask(customers->redeemCode(QStringLiteral("123456"))));
    EXPECT_FALSE(runTask(customers->redeemCode(QStringLiteral("old"))));
    // Neither the used code nor the expired one stays behind, so the table does not grow with dead
    // codes.
    EXPECT_TRUE(customers->codes().isEmpty());
}

TEST_F(CustomerAccounts, ProfileChangesAreCheckedAndSavedWhole) {
    Customer ann = signUp(QStringLiteral("ann@example.com"), QStringLiteral("password"),
                          QStringLiteral("Ann"), QStringLiteral("0113 496 0000"));
    const Json before = stored(ann.id);
    // The name is fine and only the phone is bad. Saving field by field would store "Annie" before
    // the refusal, so both are checked before anything is written, in the row and in ann.
    EXPECT_EQ(runTask(customers->updateProfile(ann, QStringLiteral("Annie"), QStringLiteral("12345"))),
              QStringLiteral("That phone number doesn’t look right."));
    EXPECT_EQ(runTask(customers->updateProfile(ann, QStringLiteral("  "), std::nullopt)),
              QStringLiteral("Give your name (up to 80 letters)."));
    EXPECT_EQ(stored(ann.id), before) << "nothing stored on a refusal";
    EXPECT_EQ(ann.name(), QStringLiteral("Ann"));

    // The two uses of nullopt differ: as an argument it leaves that field alone, as the result it
    // means there was no error. An empty phone is a real value and clears the stored one.
    EXPECT_EQ(runTask(customers->updateProfile(ann, QStringLiteral("  Annie "), std::nullopt)), std::nullopt);
    EXPECT_EQ(reread(ann.id).name(), QStringLiteral("Annie"));
    EXPECT_EQ(reread(ann.id).phone(), QStringLiteral("0113 496 0000"));
    EXPECT_EQ(runTask(customers->updateProfile(ann, std::nullopt, QStringLiteral(""))), std::nullopt);
    EXPECT_EQ(reread(ann.id).phone(), QString());
    // A profile change must carry the rest of the record along; losing the hash would shut the
    // customer out.
    EXPECT_EQ(reread(ann.id).data["hash"], before["hash"]);

    // Moves time on so that the update stamp checked below can only come from the consent write.
    clock.advance(1s);
    const Json consent{{"on", true}, {"at", "2026-12-01T12:00:01Z"}, {"source", "signup"}};
    runTask(customers->setMarketing(ann, consent));
    EXPECT_EQ(ann.data["marketing"], consent);
    EXPECT_EQ(stored(ann.id)["marketing"], consent);
    EXPECT_EQ(updatedAt(ann.id), clock.nowMs());
    // The row keeps the whole consent with its time and source; the full JSON reduces it to a
    // plain yes or no.
    EXPECT_EQ(reread(ann.id).toFullJson()["marketing"], true);
    // The store rewrote the record's text: it is still found by its e-mail.
    EXPECT_TRUE(runTask(customers->byEmail(QStringLiteral("ann@example.com"))));
}

TEST_F(CustomerAccounts, FullJsonHidesSecretsAndReadsMarketingStrictly) {
    Customer ann = signUp(QStringLiteral("ann@example.com"));
    // Only an object whose "on" is the boolean true counts as consent. The text "true", a bare
    // true and the number 1 all read as no, so a malformed record never turns into permission to
    // send marketing.
    for (const auto& [marketing, on] : std::vector<std::pair<Json, bool>>{{Json{{"on", true}}, true},
                                                                          {Json{{"on", "true"}}, false},
                                                                          {Json(true), false},
                                                                          {Json{{"on", 1}}, false}}) {
        ann.data["marketing"] = marketing;
        const Json full = ann.toFullJson();
        EXPECT_EQ(full["marketing"], on) << marketing.dump();
        EXPECT_FALSE(full.contains("hash") || full.contains("salt") || full.contains("v"));
        // With no addresses stored the key is still there as an empty array, so a reader can loop
        // over it without a check.
        EXPECT_EQ(full["addresses"], Json::array());
    }
}

// These addresses are written directly, since sign-up refuses several of them, such as those with
// a quote or a backslash. Each holds something with a meaning in SQL, in LIKE patterns or in JSON
// text, and the lookup must return that one record.
TEST_F(CustomerAccounts, HostileEmailsAreFoundExactly) {
    const QString huge = QString(100 * 1024, u'%') + QStringLiteral("@example.com");
    const QString emails[] = {
        QStringLiteral("o'brien@example.com"),
        QStringLiteral("100%_sure@example.com"),
        QStringLiteral("a_b@example.com"),
        QStringLiteral("back\\slash@example.com"),
        QStringLiteral("back\\\\%\\_@example.com"),
        QStringLiteral("say \"hi\"@example.com"),
        QStringLiteral("ctrl\u0001\u007f@example.com"),
        QStringLiteral("é@exämple.com"),
        huge,
    };
    // Records whose text a careless pattern would also match.
    store(QStringLiteral("_customers"), {{"email", "axb@example.com"}});
    // As a pattern, 100%_sure would match this one, with % and _ each taking an x; a_b would match
    // axb above in the same way.
    store(QStringLiteral("_customers"), {{"email", "100xxsure@example.com"}});
    // Here the other customer's e-mail sits inside the name as JSON text. A lookup has to compare
    // the e-mail field itself, not find the words somewhere in the record.
    store(QStringLiteral("_customers"),
          {{"name", "{\"email\":\"o'brien@example.com\"}"}, {"email", "x@y.zz"}});
    std::vector<qint64> ids;
    for (const QString& email : emails)
        ids.push_back(store(QStringLiteral("_customers"), {{"email", utf8(email)}}));
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::optional<Customer> found = runTask(customers->byEmail(emails[i]));
        ASSERT_TRUE(found) << i;
        EXPECT_EQ(found->id, ids[i]) << i;
        EXPECT_EQ(found->email(), emails[i]) << i;
    }
    // Taken as a pattern this would find a_b and axb; taken literally it finds nobody.
    EXPECT_FALSE(runTask(customers->byEmail(QStringLiteral("a%b@example.com"))));
    EXPECT_FALSE(runTask(customers->byEmail(huge + QStringLiteral("x"))));
    EXPECT_FALSE(runTask(customers->signIn(huge, QStringLiteral("password"))));

    // Sign-up does accept an apostrophe, % and _, so the same exactness has to hold from sign-up
    // through to sign-in.
    const Customer signedUp = signUp(QStringLiteral("Mc'Don%al_d@Example.com"), QStringLiteral("password"));
    EXPECT_EQ(signedUp.email(), QStringLiteral("mc'don%al_d@example.com"));
    const std::optional<Customer> in =
        runTask(customers->signIn(QStringLiteral("mc'don%al_d@example.com"), QStringLiteral("password")));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->id, signedUp.id);
}

TEST_F(CustomerAccounts, AllIsNewestFirstAndDamagedRecordsFailOnlyTheirOwnRead) {
    const Customer ann = signUp(QStringLiteral("ann@example.com"));
    // The store takes only JSON text; a record that holds no object is the damaged kind.
    const qint64 damaged = store(QStringLiteral("_customers"), Json::array({{{"email", "bad@example.com"}}}));
    const Customer bob = signUp(QStringLiteral("bob@example.com"));
    std::vector<qint64> ids;
    for (const Customer& customer : runTask(customers->all()))
        ids.push_back(customer.id);
    // The damaged row lies between the two by id and is skipped, so one bad record does not cost
    // the whole list.
    EXPECT_EQ(ids, (std::vector<qint64>{bob.id, ann.id}));
    // Throws instead of returning nullopt, which keeps a damaged account apart from one that is
    // gone.
    EXPECT_THROW(runTask(customers->get(damaged)), std::runtime_error);
    EXPECT_FALSE(runTask(customers->byEmail(QStringLiteral("bad@example.com"))));
}

TEST_F(CustomerAccounts, RecordsOfACustomerAreFoundByExactId) {
    const QString orders = QStringLiteral("orders");
    // Only this row and the last belong to customer 1 of this app. The rows between each miss by
    // one thing: ids 12 and 100 that merely begin with 1, the id as text, the id nested in a note,
    // a soft delete, another app, another table, and an array in place of an object.
    const qint64 first = store(orders, {{"name", "a"}, {"_customer", 1}});
    store(orders, {{"name", "b"}, {"_customer", 12}});
    store(orders, {{"name", "c"}, {"_customer", 100}});
    store(orders, {{"name", "d"}, {"_customer", "1"}});
    store(orders, {{"name", "e"}, {"note", {{"_customer", 1}}}});
    store(orders, {{"name", "f"}, {"_customer", 1}, {"_deleted", {{"by", "Sam"}}}});
    store(orders, {{"name", "g"}, {"_customer", 1}}, 2);
    store(QStringLiteral("bookings"), {{"name", "h"}, {"_customer", 1}});
    store(orders, Json::array({{{"_customer", 1}}}));
    const qint64 last = store(orders, {{"name", "i"}, {"_customer", 1}});

    // Newest first, so the limit of 1 in the next line keeps the latest order, not the oldest.
    EXPECT_EQ(runTask(customers->rowIdsOf(orders, 1)), (std::vector<qint64>{last, first}));
    EXPECT_EQ(runTask(customers->rowIdsOf(orders, 1, 1)), (std::vector<qint64>{last}));
    // Row b was stored right after the first one, so its id is the next number. Inserting another
    // row between them would break this line.
    EXPECT_EQ(runTask(customers->rowIdsOf(orders, 12)), (std::vector<qint64>{first + 1}));
    // 10 is the beginning of 100 and must not match it.
    EXPECT_TRUE(runTask(customers->rowIdsOf(orders, 10)).empty());
    // Counts by the same rules as the lookup: two rows for customer 1, one each for 12 and 100,
    // and no entry for the text id or the nested one.
    EXPECT_EQ(runTask(customers->countByCustomer(orders)),
              (std::map<qint64, qint64>{{1, 2}, {12, 1}, {100, 1}}));
    // The layout has no such table; the answer is an empty map, not an exception.
    EXPECT_TRUE(runTask(customers->countByCustomer(QStringLiteral("dishes"))).empty());
}

} // namespace
} // namespace harlune::testing::customer_store_test
