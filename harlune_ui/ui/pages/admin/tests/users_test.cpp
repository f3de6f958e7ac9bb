/*
 * Exercises user management from the plain helpers up to real accounts in the engine. The first
 * tests check initials, the owner gate and the permission table without an engine. Those on
 * UsersOnEngine start with three stored accounts, sign one of them in or nobody, and then drive
 * UsersPage or call the page model's coroutines directly. They check what was stored, what the
 * page shows and what the activity log says. The page fills its list asynchronously, so tests wait
 * for the expected number of users before they look at rows.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/state/auth_api.h"
#include "harlune_ui/ui/pages/admin/tests/admin_fixture.h"
#include "harlune_ui/ui/pages/admin/users_logic.h"
#include "harlune_ui/ui/pages/admin/users_page_model.h"

namespace harlune::ui::testing {
namespace {

// A third word is ignored, tabs and line breaks separate words like spaces, and a blank name gives
// no initials. The last case starts with a letter made of two UTF-16 units, so taking one unit
// would leave half a character.
TEST(Initials, FirstLettersOfTheFirstTwoWords) {
    const QList<std::pair<QString, QString>> cases{{"Ada King Lovelace", "AK"},
                                                   {"  ada  ", "A"},
                                                   {"ada \t\n king", "AK"},
                                                   {"", ""},
                                                   {"   ", ""},
                                                   {"élodie durand", "ÉD"},
                                                   {"\U0001D49C x", "\U0001D49CX"}};
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(initialsOf(name), initials) << name.toStdString();
}

// Having nobody signed in counts as a refusal. The loop covers the remaining roles, so a
// permission widened by mistake shows up here.
TEST(UsersGate, OnlyASignedInOwnerManagesUsers) {
    EXPECT_FALSE(mayManageUsers(std::nullopt));
    EXPECT_TRUE(mayManageUsers(User{1, "O", "o", Role::owner}));
    for (Role role : {Role::admin, Role::operator_, Role::viewer})
        EXPECT_FALSE(mayManageUsers(User{1, "A", "a", role}));
}

// Row i of expected belongs to labels[i], and the columns follow the role order noted below. The
// fourth row, for example, lets owner and admin edit the assistant but not operator or viewer.
// Reordering the permissions or roles breaks this test as surely as changing a grant.
TEST(RoleTable, EveryPermissionOfEveryRole) {
    // owner, admin, operator, viewer
    const QList<QList<bool>> expected{{true, true, true, true},   {true, true, true, false},
                                      {true, true, true, false},  {true, true, false, false},
                                      {true, true, false, false}, {true, false, false, false}};
    const QStringList labels{"See calls & transcripts",     "Take over live calls",
                             "Approve AI actions",          "Edit assistant, skills & knowledge",
                             "Manage models & phone lines", "Manage users"};
    const QVariantList rows = permissionRows();
    // Ends the test if the count differs, because the loop indexes six rows.
    ASSERT_EQ(rows.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const QVariantMap row = rows[i].toMap();
        EXPECT_EQ(row.value("label").toString(), labels[i]);
        QList<bool> grants;
        for (const QVariant& grant : row.value("grants").toList())
            grants.append(grant.toBool());
        EXPECT_EQ(grants, expected[i]) << labels[i].toStdString();
    }
}

class UsersOnEngine : public AdminOnEngine {
protected:
    // Shared by the three accounts, so the username alone decides who signs in.
    const QString password = QStringLiteral("a long password");
    User owner, adam, opal;

    // Accounts are created directly through the engine's service, with nobody signed in yet. The
    // stored users keep their ids in owner, adam and opal for the tests to use.
    void SetUp() override {
        AdminOnEngine::SetUp();
        auto& accounts = model->engine().auth();
        owner = runTask(accounts.createUser("Olive Owner", "olive", password, Role::owner));
        adam = runTask(accounts.createUser("Adam Admin", "adam", password, Role::admin));
        opal = runTask(accounts.createUser("Opal Ortiz Operator", "opal", password, Role::operator_));
    }
    // Signed in to the engine and named in the activity log.
    void signIn(const User& user) {
        runTask(model->auth().signIn(user.username, password));
        model->setUser(user);
    }
    // An id that is not found also gives viewer. The tests therefore expect admin or operator,
    // which a missing account cannot produce.
    Role storedRole(qint64 id) {
        for (const User& user : model->engine().auth().users())
            if (user.id == id)
                return user.role;
        return Role::viewer;
    }
};

// The username is typed as "Bea.Jones", stored as "bea.jones" and logged as typed.
TEST_F(UsersOnEngine, AddingAUserStoresAnArgon2idAccountAndLogsTheTypedName) {
    signIn(owner);
    const FormAnswers answers{
        {"name", "Bea Jones"}, {"username", "Bea.Jones"}, {"password", password}, {"role", "admin"}};
    // No value means the account was added. Otherwise the result is the sentence the form shows.
    EXPECT_EQ(runTask(UsersPageModel::_create(model.get(), answers)), std::nullopt);
    const QList<DbRow> stored = model->engine().db().select(
        QStringLiteral("SELECT name, username, role, pw_hash FROM users WHERE username = 'bea.jones'"), {});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].text("role"), QStringLiteral("admin"));
    // The algorithm and its settings stand in front of the hash, so a change to either is caught
    // here.
    EXPECT_TRUE(stored[0].text("pw_hash").startsWith(QStringLiteral("argon2id$19456$2$1$")));
    EXPECT_FALSE(stored[0].text("pw_hash").contains(password));
    // Argon2 hashes are salted, so the password is verified against the stored text instead of
    // being hashed again and compared.
    EXPECT_TRUE(AuthService::verifyPasswordNow(password, stored[0].text("pw_hash")));
    EXPECT_EQ(lastAudit(), QStringLiteral("Added user Bea.Jones as admin"));
    EXPECT_EQ(runTask(model->auth().signIn(QStringLiteral("bea.jones"), password)).name,
              QStringLiteral("Bea Jones"));
}

// Each set of answers breaks one rule: a password of nine characters, a username the set-up
// already used, and a username with blanks. The refusal comes back as a value instead of an
// exception, and no activity line is added.
TEST_F(UsersOnEngine, TheEnginesSentencesAreTheFormsRefusals) {
    const QString before = lastAudit();
    const QList<std::pair<FormAnswers, QString>> cases{
        {{{"name", "X"}, {"username", "nine"}, {"password", "123456789"}, {"role", "viewer"}},
         "Use at least 10 characters for the password."},
        {{{"name", "X"}, {"username", "olive"}, {"password", password}, {"role", "viewer"}},
         "That username is already taken."},
        {{{"name", "X"}, {"username", "no spaces please"}, {"password", password}, {"role", "viewer"}},
         "Use your email address, or a username of 2\u201332 letters, numbers, dots, dashes or underscores."},
    };
    for (const auto& [answers, sentence] : cases)
        EXPECT_EQ(runTask(UsersPageModel::_create(model.get(), answers)), sentence);
    EXPECT_EQ(lastAudit(), before);
}

// The typed password has 13 characters with its blanks but 9 without them, so it must be refused.
// A check before trimming would let it through.
TEST_F(UsersOnEngine, ThePasswordIsTrimmedBeforeItsLengthIsChecked) {
    signIn(owner);
    load(QStringLiteral("UsersPage"));
    clickItem(view.window(), view.find("add-user"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("form-title"); }, 3000));
    EXPECT_EQ(inWindow("form-role")->property("value").toString(), QStringLiteral("operator"));
    typeInto(view.window(), inWindow("form-username"), QStringLiteral("  Nina  "));
    typeInto(view.window(), inWindow("form-password"), QStringLiteral("  123456789  "));
    clickItem(view.window(), inWindow("form-save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("form-error"); }, 5000));
    EXPECT_EQ(inWindow("form-error")->property("text").toString(),
              QStringLiteral("Use at least 10 characters for the password."));
    view.savePng(QStringLiteral("admin-add-user-refused"));
    // Typing adds to what the field already holds, which brings the trimmed password to at least
    // 10 characters. The form stays open after a refusal, so the same answers can be corrected and
    // saved again.
    typeInto(view.window(), inWindow("form-password"), QStringLiteral("0"));
    clickItem(view.window(), inWindow("form-save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("form-title"); }, 5000));
    // The log keeps the capital of the typed name without its blanks, while the stored username is
    // "nina". The role is the form's preset, and the name field was left empty.
    EXPECT_EQ(lastAudit(), QStringLiteral("Added user Nina as operator"));
    auto* page = root->findChild<UsersPageModel*>();
    // Three accounts from the set-up plus Nina.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->users().size() == 4; }, 5000));
    EXPECT_EQ(page->users().last().toMap().value("username").toString(), QStringLiteral("nina"));
}

TEST_F(UsersOnEngine, AnOwnerChangesRolesOfOthersButSeesOwnersAsPills) {
    signIn(owner);
    load(QStringLiteral("UsersPage"));
    auto* page = root->findChild<UsersPageModel*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->users().size() == 3; }, 5000));
    // Renders a frame once the list has arrived, before the items of its rows are looked up.
    view.grab();
    EXPECT_TRUE(view.find("add-user")->isVisible());
    EXPECT_TRUE(view.find(QStringLiteral("user-role-%1").arg(opal.id))->isVisible());
    // An owner's row shows a pill in place of the role picker, even to that owner.
    EXPECT_FALSE(view.find(QStringLiteral("user-role-%1").arg(owner.id))->isVisible());
    EXPECT_EQ(view.find(QStringLiteral("user-pill-%1").arg(owner.id))->property("label").toString(),
              QStringLiteral("Owner"));
    // Both ends of the list read "OO": Olive Owner, and the first two words of Opal Ortiz
    // Operator.
    const QVariantMap first = page->users().first().toMap();
    EXPECT_EQ(first.value("initials").toString(), QStringLiteral("OO"));
    EXPECT_EQ(page->users().last().toMap().value("initials").toString(), QStringLiteral("OO"));

    // The new role is passed by its stored name, "admin", not by the label "Admin".
    runTask(page->_setRole(opal.id, QStringLiteral("opal"), QStringLiteral("admin")));
    EXPECT_EQ(storedRole(opal.id), Role::admin);
    EXPECT_EQ(lastAudit(), QStringLiteral("Changed opal to admin"));
    // The stored role is already changed at this point, but the page reads its list again
    // asynchronously.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->users().last().toMap().value("role") == QLatin1String("admin"); }, 5000));
}

// For an admin every row has a pill and no picker, including the admin's own.
TEST_F(UsersOnEngine, AnAdminSeesOnlyPillsAndTheEngineRefusesTheirChange) {
    signIn(adam);
    load(QStringLiteral("UsersPage"));
    auto* page = root->findChild<UsersPageModel*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->users().size() == 3; }, 5000));
    view.grab();
    EXPECT_FALSE(view.find("add-user")->isVisible());
    for (const User& user : {owner, adam, opal}) {
        EXPECT_FALSE(view.find(QStringLiteral("user-role-%1").arg(user.id))->isVisible());
        EXPECT_TRUE(view.find(QStringLiteral("user-pill-%1").arg(user.id))->isVisible());
    }
    // The page offers nothing, and the engine refuses the call anyway.
    EXPECT_THROW(runTask(page->_setRole(opal.id, QStringLiteral("opal"), QStringLiteral("admin"))),
                 AuthError);
    // The refused call must leave the stored role as it was.
    EXPECT_EQ(storedRole(opal.id), Role::operator_);
}

// Without a signed-in user the list still loads, but canManage is false and the add button stays
// hidden.
TEST_F(UsersOnEngine, NobodySignedInHasNoAddButton) {
    load(QStringLiteral("UsersPage"));
    auto* page = root->findChild<UsersPageModel*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->users().size() == 3; }, 5000));
    EXPECT_FALSE(page->canManage());
    EXPECT_FALSE(view.find("add-user")->isVisible());
}

// Signed in as the owner, so the pictures include the add button and the role pickers.
TEST_F(UsersOnEngine, Shots) {
    signIn(owner);
    shots(QStringLiteral("UsersPage"));
}

} // namespace
} // namespace harlune::ui::testing
