/*
 * Exercises account creation, sign-in, stored password records and the role table. For each
 * account test the fixture opens a Db, gives it a manual clock standing at 5000 ms and builds the
 * service on it, so that times in rows can be compared exactly. Coroutines are driven by runTask,
 * which passes on what the task threw; authRefusal reduces a refusal to its sentence, so tests
 * compare plain strings. The record tests call the static hashing functions, and one of them needs
 * the argon2 command installed.
 */
#include "harlune_core/services/auth/auth_service.h"

#include "harlune_core/testing/db_fixture.h"
#include "platform/async/clock.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <QProcess>
#include <QRegularExpression>

using harlune::AuthError;
using harlune::AuthService;
using harlune::Db;
using harlune::Perm;
using harlune::Role;
using harlune::User;
using harlune::testing::DataFolderTest;
using platform::testing::runTask;

namespace {

// The sentence a refused task threw, or empty when it succeeded.
template <typename T>
QString authRefusal(QCoro::Task<T> task) {
    // The task is moved out when the lambda runs, so the lambda is good for one call only.
    return platform::testing::refusalOf<AuthError>([&] { runTask(std::move(task)); });
}

// The UTF-16 literal with an escaped en dash gives the same text whatever encoding the compiler
// assumes for the source.
const QString usernameRule = QString::fromUtf16(
    u"Use your email address, or a username of 2\u201332 letters, numbers, dots, dashes or underscores.");

// Runs Debian's argon2 command with the system's costs; returns its encoded output.
QString argon2Command(const QString& password, const QByteArray& salt) {
    QProcess process;
    platform::endWithApplication(process);
    // The salt travels as a command-line argument, so it has to be plain text without a zero byte.
    // -k is the memory in KiB, and -e prints the encoded record alone.
    process.start("argon2",
                  {QString::fromLatin1(salt), "-id", "-t", "2", "-k", "19456", "-p", "1", "-l", "32", "-e"});
    // argon2 takes everything on standard input as the password, so no newline is added: it would
    // be hashed too.
    process.write(password.toUtf8());
    // The command reads up to the end of its input and would go on waiting if the channel stayed
    // open.
    process.closeWriteChannel();
    process.waitForFinished(30'000);
    // Trimming drops the newline after the record. When the command cannot be started the result
    // is empty, which the caller's prefix check catches.
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

} // namespace

class AuthServiceTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        db->setClock(clock);
        auth = std::make_unique<AuthService>(*db);
    }
    // Members are destroyed in reverse order: the service goes before the Db it refers to, and the
    // clock goes last.
    platform::ManualClock clock{5'000};
    std::unique_ptr<Db> db;
    std::unique_ptr<AuthService> auth;
};

// All cases share one database, so the accepted usernames must still differ once trimmed and
// lowercased; a repeat would be refused as already taken.
TEST_F(AuthServiceTest, UsernameRules) {
    struct Case {
        QString username;
        bool accepted;
    };
    // Rows sit on both sides of the limits: 32 and 33 characters for a plain name, and 88 + 12 =
    // 100 against 89 + 12 = 101 for an address. A last domain part of one letter is refused, one
    // of two letters passes.
    const Case cases[] = {
        {"  Bob.Smith  ", true},
        {"ab", true},
        {"a", false},
        {"", false},
        {"   ", false},
        {QString(32, 'x'), true},
        {QString(33, 'x'), false},
        {"with space", false},
        {"name!", false},
        {"sam@example.co.uk", true},
        {"Sam+Tag@Example.COM", true},
        {"sam@example", false},
        {"sam@example.c", false},
        {"@example.com", false},
        {QString(88, 'a') + "@example.com", true},  // 100 characters
        {QString(89, 'a') + "@example.com", false}, // 101 characters
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("user%1").arg(n++);
        const QString refused =
            authRefusal(auth->createUser(name, c.username, "long enough pw", Role::viewer));
        EXPECT_EQ(refused.isEmpty(), c.accepted) << c.username.toStdString() << ": " << refused.toStdString();
        // The password has 14 characters, enough for its own rule, so a refusal here has to come
        // from the username.
        if (!c.accepted) {
            EXPECT_EQ(refused, usernameRule);
        }
    }
}

TEST_F(AuthServiceTest, ChecksRunInOrderAndPasswordsCountUtf16Units) {
    // Username and password both break their rules; getting the username sentence shows which
    // check comes first.
    EXPECT_EQ(authRefusal(auth->createUser("", "x", "short", Role::owner)), usernameRule);
    EXPECT_EQ(authRefusal(auth->createUser("", "sam", "123456789", Role::owner)),
              "Use at least 10 characters for the password.");
    // Ten spaces pass because the password, unlike the username, is not trimmed before it is
    // counted.
    EXPECT_EQ(authRefusal(auth->createUser("", "sam", "          ", Role::owner)), QString());
    // Five emoji are ten UTF-16 code units.
    EXPECT_EQ(authRefusal(auth->createUser("", "emoji", QString::fromUtf8("😀😀😀😀😀"), Role::owner)), QString());
    // This clashes with the "sam" created above, as usernames are compared in lower case. The
    // password is long enough for the check to be reached.
    EXPECT_EQ(authRefusal(auth->createUser("", "SAM", "anotherpassword", Role::owner)),
              "That username is already taken.");
}

TEST_F(AuthServiceTest, CreateStoresNormalisedAccount) {
    // The blank name falls back to the username, in its trimmed and lowercased form.
    const User user = runTask(auth->createUser("  ", " Bob.Smith ", "correct horse", Role::admin));
    EXPECT_EQ(user.username, "bob.smith");
    EXPECT_EQ(user.name, "bob.smith");
    EXPECT_EQ(user.role, Role::admin);
    const auto row = db->query("users").first();
    EXPECT_EQ(row.text("role"), "admin");
    EXPECT_EQ(row.integer("created_at"), 5'000);
    // Creating an account is not a sign-in, so the column stays null until the first one.
    EXPECT_TRUE(row.value("last_active").isNull());
    EXPECT_TRUE(auth->hasUsers());
    // User's defaulted comparison covers id, name, username and role, so the listed row must match
    // the returned value in all four.
    EXPECT_EQ(auth->users(), QList<User>({user}));
}

TEST_F(AuthServiceTest, SignInFindsAnyCaseAndRecordsIt) {
    runTask(auth->createUser("Bob Smith", "bob.smith", "correct horse", Role::operator_));
    clock.advance(std::chrono::minutes(1));
    const User user = runTask(auth->signIn("  BOB.SMITH ", "correct horse"));
    EXPECT_EQ(user.name, "Bob Smith");
    EXPECT_EQ(user.role, Role::operator_);
    // The clock began at 5000 ms and moved on one minute: 5000 + 60000 = 65000.
    EXPECT_EQ(db->query("users").first().integer("last_active"), 65'000);
    const auto audit = db->query("audit").first();
    // The audit row carries the display name, not the username that was typed.
    EXPECT_EQ(audit.text("who"), "Bob Smith");
    EXPECT_EQ(audit.text("what"), "Signed in");
}

// One sentence for both cases keeps the reply from telling whether a username exists.
TEST_F(AuthServiceTest, WrongPasswordAndUnknownUserGetTheSameSentence) {
    runTask(auth->createUser("Bob", "bob", "correct horse", Role::owner));
    EXPECT_EQ(authRefusal(auth->signIn("bob", "wrong horse!")), "Username or password is incorrect.");
    EXPECT_EQ(authRefusal(auth->signIn("nobody", "correct horse")), "Username or password is incorrect.");
    // Neither failed attempt leaves an audit row, and neither does creating the account.
    EXPECT_EQ(db->count("audit"), 0);
}

// What separates the two groups is the outline: the argon2id tag and exactly six fields. The first
// group has an empty record, another tag, five fields and seven fields. The second has the outline
// right, but a memory cost that is no number, invalid base64, zero memory, or a salt of two bytes
// where Argon2 wants at least eight.
TEST_F(AuthServiceTest, MalformedStoredRecords) {
    // Not of the argon2id form: simply no match.
    for (const QString record : {"", "bcrypt$19456$2$1$c2FsdA==$aGFzaA==", "argon2id$19456$2$1$c2FsdHNhbHQ=",
                                 "argon2id$19456$2$1$a$b$c"})
        EXPECT_FALSE(AuthService::verifyPasswordNow("pw", record)) << record.toStdString();
    // The right form with damaged fields: an error, never a crash or a match.
    for (const QString record : {"argon2id$lots$2$1$c2FsdHNhbHQ=$aGFzaA==", "argon2id$19456$2$1$!!!$aGFzaA==",
                                 "argon2id$0$2$1$c2FsdHNhbHQ=$aGFzaA==", "argon2id$19456$2$1$c2E=$aGFzaA=="})
        EXPECT_THROW((void)AuthService::verifyPasswordNow("pw", record), platform::UserError)
            << record.toStdString();

    // The row is inserted directly, since createUser takes a password and offers no way to store a
    // damaged record.
    db->insert("users", {{"name", "x"},
                         {"username", "damaged"},
                         {"role", "owner"},
                         {"pw_hash", "argon2id$x$2$1$c2FsdHNhbHQ=$aGFzaA=="},
                         {"created_at", 1}});
    EXPECT_THROW(runTask(auth->signIn("damaged", "whatever12")), platform::UserError);
}

TEST_F(AuthServiceTest, RecordsHaveSixFieldsAndFreshSalts) {
    const QString a = runTask(AuthService::hashPassword("same password"));
    const QString b = runTask(AuthService::hashPassword("same password"));
    // Base64 turns the 16 salt bytes into 22 characters and two pads, and the 32 hash bytes into
    // 43 characters and one pad.
    static const QRegularExpression shape(
        "^argon2id\\$19456\\$2\\$1\\$[A-Za-z0-9+/]{22}==\\$[A-Za-z0-9+/]{43}=$");
    EXPECT_TRUE(shape.match(a).hasMatch()) << a.toStdString();
    // Field 4 is the salt, after the tag and the three costs. The same password must not give the
    // same salt twice.
    EXPECT_NE(a.split('$')[4], b.split('$')[4]);
    EXPECT_TRUE(runTask(AuthService::verifyPassword("same password", a)));
    EXPECT_FALSE(runTask(AuthService::verifyPassword("same passworD", a)));
}

TEST_F(AuthServiceTest, RecordsAgreeWithTheArgon2CommandBothWays) {
    const QByteArray salt = "fixedsalt1234567";
    // Letters outside ASCII make the comparison fail unless both sides hash the same UTF-8 bytes.
    const QString password = QString::fromUtf8("pässwörd عدد 10");

    // Ours, checked by the command.
    const QString record = AuthService::hashPasswordWithSalt(password, salt);
    const QString encoded = argon2Command(password, salt);
    // This has to be an ASSERT: with empty output the test must stop here, before fields 4 and 5
    // are read from a list that is too short.
    ASSERT_TRUE(encoded.startsWith("$argon2id$v=19$m=19456,t=2,p=1$")) << encoded.toStdString();
    QString ourHash = record.split('$').last();
    // The command writes base64 without padding, so ours is stripped before the two are compared.
    ourHash.remove('=');
    EXPECT_EQ(encoded.split('$').last(), ourHash);

    // The command's, checked by ours: its unpadded base64 becomes our padded form.
    const QStringList fields = encoded.split('$');
    // Pads to a multiple of four: a salt of 22 characters gets two signs, a hash of 43 gets one.
    auto padded = [](QString text) {
        while (text.size() % 4)
            text += '=';
        return text;
    };
    // The command's output begins with a dollar sign, so field 0 is empty and the salt and hash
    // are fields 4 and 5.
    const QString converted = "argon2id$19456$2$1$" + padded(fields[4]) + "$" + padded(fields[5]);
    EXPECT_TRUE(AuthService::verifyPasswordNow(password, converted));
    EXPECT_FALSE(AuthService::verifyPasswordNow(password + "!", converted));
}

TEST_F(AuthServiceTest, CostsAreReadFromTheRecord) {
    const QByteArray salt = "another-salt-16b";
    // 8192 KiB and 3 iterations differ from the service's own 19456 and 2, so the check below
    // succeeds only if verification takes its costs from the record.
    const QByteArray hash = AuthService::derive("open sesame!", salt, 8192, 3, 1);
    const QString record = "argon2id$8192$3$1$" + salt.toBase64() + "$" + hash.toBase64();
    EXPECT_TRUE(AuthService::verifyPasswordNow("open sesame!", record));
}

TEST_F(AuthServiceTest, ConcurrentCreationOfOneNameKeepsOne) {
    // QCoro tasks start as soon as they are called, so both creations are under way before either
    // is awaited. Which one wins is left open; exactly one must be refused.
    auto first = auth->createUser("A", "twin", "password one", Role::owner);
    auto second = auth->createUser("B", "twin", "password two", Role::owner);
    int refused = 0;
    for (auto* task : {&first, &second}) {
        try {
            runTask(std::move(*task));
        } catch (const AuthError& error) {
            EXPECT_EQ(error.message(), "That username is already taken.");
            ++refused;
        }
    }
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(db->count("users"), 1);
}

TEST(Roles, NamesAndGrants) {
    EXPECT_EQ(harlune::roleByName("owner"), Role::owner);
    EXPECT_EQ(harlune::roleByName("operator"), Role::operator_);
    // Matching is exact, so a mis-cased name also falls to viewer, the role with the fewest
    // grants.
    for (const char* other : {"Owner", "", "guest"})
        EXPECT_EQ(harlune::roleByName(other), Role::viewer) << other;
    EXPECT_EQ(harlune::roleName(Role::operator_), "operator");

    // Rows in role order owner, admin, operator, viewer; columns in permission order.
    const char* grants[] = {"111111", "111110", "111000", "100000"};
    // The order must follow the rows of grants, as r indexes both. For example, grants[2][3] is
    // '0': an operator may not edit the assistant.
    const Role roles[] = {Role::owner, Role::admin, Role::operator_, Role::viewer};
    for (int r = 0; r < 4; ++r) {
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(harlune::roleGrants(roles[r], harlune::allPerms[p]), grants[r][p] == '1')
                << r << "," << p;
    }
    EXPECT_EQ(harlune::permLabel(Perm::editAssistant), "Edit assistant, skills & knowledge");
}
