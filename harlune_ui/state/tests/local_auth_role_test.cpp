/*
 * Checks who may change whose role through LocalAuth: the caller has to be an owner, an owner's
 * role stays as it is, and nobody is made an owner. The fixture creates five accounts in a real
 * database, and a table of cases picks the caller, the target, the new role and the expected
 * refusal. LocalAuth learns the caller from a function it is given or, without one, from its own
 * sign-in. After a change or a refusal the stored role is read back from the service, not taken
 * from the accounts kept in the fixture.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_ui/state/local_auth.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace harlune::ui {
namespace {

using platform::testing::runTask;

const QString kPassword = QStringLiteral("long enough pw");

// Role changes checked by the engine itself: whoever calls, over the link or in process.
class LocalAuthRoles : public harlune::testing::DataFolderTest {
protected:
    std::unique_ptr<Db> db;
    std::unique_ptr<AuthService> service;
    // The accounts as createUser returned them, by username. They are not refreshed, so the role
    // in here stays the one given at creation whatever a test changes later.
    std::map<QString, User> people;

    void SetUp() override {
        DataFolderTest::SetUp();
        db = Db::open();
        service = std::make_unique<AuthService>(*db);
        // There are two owners so that one can try to change the other. The username serves as the
        // display name too, and all five share one password.
        for (const auto& [name, role] :
             {std::pair{"olive", Role::owner}, std::pair{"otto", Role::owner}, std::pair{"adam", Role::admin},
              std::pair{"opal", Role::operator_}, std::pair{"vera", Role::viewer}}) {
            const QString username = QString::fromLatin1(name);
            people[username] = runTask(service->createUser(username, username, kPassword, role));
        }
    }
    void TearDown() override {
        service.reset();
        db.reset();
        DataFolderTest::TearDown();
    }
    // Asks the service again on each call, so it sees changes made since. An unknown name records
    // a failure and returns viewer, which lets the test run on but not pass.
    Role storedRole(const QString& username) {
        for (const User& user : service->users())
            if (user.username == username)
                return user.role;
        ADD_FAILURE() << "no user " << username.toStdString();
        return Role::viewer;
    }
};

struct RoleCase {
    // Becomes part of the test's name in gtest, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    const char* actor; // "" nobody signed in
    const char* target;
    Role role;
    const char* refusal; // "" allowed
};

class LocalAuthRoleCases : public LocalAuthRoles, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(LocalAuthRoleCases, OnlyOwnersChangeNonOwnersToNonOwners) {
    const RoleCase& c = GetParam();
    std::optional<User> actor;
    // With an empty actor the optional stays unset, which is how LocalAuth is told that nobody is
    // signed in.
    if (*c.actor)
        actor = people.at(QString::fromLatin1(c.actor));
    // The lambda holds actor by reference, so actor has to live as long as auth does.
    LocalAuth auth(*service, [&] { return actor; });
    const QString target = QString::fromLatin1(c.target);
    const Role before = storedRole(target);
    if (*c.refusal) {
        try {
            runTask(auth.setRole(people.at(target).id, c.role));
            // FAIL leaves the test body by returning, so the catch below does not take it for a
            // refusal.
            FAIL() << "the change was allowed";
        } catch (const AuthError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.refusal));
        }
        // The right message is not enough: an error raised after the write would pass the check
        // above and be caught here.
        EXPECT_EQ(storedRole(target), before);
    } else {
        runTask(auth.setRole(people.at(target).id, c.role));
        EXPECT_EQ(storedRole(target), c.role);
    }
}

// The first two cases are allowed. Each of the others breaks a single rule, so it expects that
// rule's sentence and does not depend on the order in which the rules are checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalAuthRoleCases,
    ::testing::Values(
        RoleCase{"OwnerRaisesAnOperator", "olive", "opal", Role::admin, ""},
        RoleCase{"OwnerLowersAnAdmin", "olive", "adam", Role::viewer, ""},
        RoleCase{"NobodySignedIn", "", "opal", Role::admin, "Sign in as an owner to change roles."},
        RoleCase{"AdminMayNot", "adam", "opal", Role::viewer, "Only an owner can change roles."},
        RoleCase{"OperatorMayNotRaiseThemself", "opal", "opal", Role::admin,
                 "Only an owner can change roles."},
        RoleCase{"ViewerMayNot", "vera", "opal", Role::viewer, "Only an owner can change roles."},
        RoleCase{"NoOneIsMadeOwner", "olive", "adam", Role::owner, "No one can be made an owner here."},
        RoleCase{"AnotherOwnerStays", "olive", "otto", Role::viewer,
                 "An owner\u2019s role can\u2019t be changed."},
        RoleCase{"AnOwnerCannotLowerThemself", "olive", "olive", Role::admin,
                 "An owner\u2019s role can\u2019t be changed."}),
    [](const ::testing::TestParamInfo<RoleCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LocalAuthRoles, TheStoredRoleOfTheSignedInUserCountsNotTheCopy) {
    // Signed in as an owner who was since demoted in the database by other means.
    const User stale = people.at(QStringLiteral("olive"));
    // Goes to the service directly, past the rules of LocalAuth, which would not let an owner be
    // lowered. stale is a copy made earlier and still says owner.
    service->setRole(stale.id, Role::admin);
    LocalAuth auth(*service, [&] { return std::optional<User>(stale); });
    // If the role in the copy were believed, this would be an owner raising an operator, which the
    // cases above allow.
    EXPECT_THROW(runTask(auth.setRole(people.at(QStringLiteral("opal")).id, Role::admin)), AuthError);
    EXPECT_EQ(storedRole(QStringLiteral("opal")), Role::operator_);
}

TEST_F(LocalAuthRoles, AnUnknownUserIsRefused) {
    LocalAuth auth(*service, [&] { return std::optional<User>(people.at(QStringLiteral("olive"))); });
    try {
        // No account has this id. The caller is an owner and viewer is a role that may be given,
        // so the missing target is the one reason left to refuse.
        runTask(auth.setRole(9999, Role::viewer));
        FAIL() << "allowed";
    } catch (const AuthError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("That user no longer exists."));
    }
}

TEST_F(LocalAuthRoles, WithoutASourceTheAccountSignedInHereCounts) {
    LocalAuth auth(*service);
    // The same change is tried three times: with nobody signed in, as an admin and as an owner.
    // Only the last goes through, and it shows that a later signIn on the same object replaces the
    // earlier one.
    EXPECT_THROW(runTask(auth.setRole(people.at(QStringLiteral("opal")).id, Role::admin)), AuthError);
    runTask(auth.signIn(QStringLiteral("adam"), kPassword));
    EXPECT_THROW(runTask(auth.setRole(people.at(QStringLiteral("opal")).id, Role::admin)), AuthError);
    runTask(auth.signIn(QStringLiteral("olive"), kPassword));
    runTask(auth.setRole(people.at(QStringLiteral("opal")).id, Role::admin));
    EXPECT_EQ(storedRole(QStringLiteral("opal")), Role::admin);
}

} // namespace
} // namespace harlune::ui
