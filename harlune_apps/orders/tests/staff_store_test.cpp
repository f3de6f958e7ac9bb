/*
 * Checks how staff members are saved, listed, signed in and recognised by a token, using a
 * database from the fixture and a clock set by hand. The members of one app live as JSON text in a
 * single setting; the tests write that text directly or go through save(), then look at the
 * outcome through all(), login(), memberOf() or the raw text. A member's version ties these
 * together: token() writes it into the token, a save that changes rights or password raises it,
 * and memberOf() refuses a token whose version no longer fits. The last two tests need no database
 * and cover choosing a section and writing the cookie.
 */
#include "harlune_apps/orders/password_hash.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_core/data/db.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::testing::staff_store_test {
namespace {

using platform::testing::runTask;
using Options = StaffStore::SaveOptions;

const QString kSecret = QStringLiteral("table-key-of-app-7");
constexpr qint64 kApp = 7;
// In milliseconds, like the expiry inside a token, which the tests compute by adding to this
// value.
constexpr qint64 kStart = 1'780'000'000'000;

// Decodes UTF-8 explicitly because some refusals hold a typographic apostrophe, which takes
// several bytes and must come out as one character to equal the store's text.
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// A stored member as an earlier save left it, without a usable password.
Json storedMember(qint64 id, const char* email, const char* role = "kitchen") {
    // Empty hash and salt make the entry good for listing and for address clashes, but not for
    // signing in. Tests that need a login go through add() instead.
    return Json{{"id", id},       {"name", "Member"}, {"email", email}, {"role", role}, {"sections", {role}},
                {"active", true}, {"hash", ""},       {"salt", ""},     {"version", 1}, {"created", 1000}};
}

// Each helper that needs a store builds a new one, so what one step leaves for the next passes
// through the setting in db and not through a store object. The clock is shared in the same way:
// moving it affects the helpers called afterwards.
class StaffStoreTest : public DataFolderTest {
protected:
    void SetUp() override {
        // Db::open() is given no path, so the base fixture has to prepare its folder first.
        DataFolderTest::SetUp();
        db = Db::open();
    }

    StaffStore store() { return StaffStore(*db, kApp, kSecret, clock); }

    // Gives back nullopt when the save went through, otherwise the refusal text meant for the
    // user. The store is a named local because save() is a coroutine that works on it until
    // runTask returns.
    std::optional<QString> save(const char* email, const char* name, const char* role, Options options = {}) {
        StaffStore staff = store();
        return runTask(staff.save(q(email), q(name), q(role), std::move(options)));
    }
    // Adds a member with a password and gives it back as stored.
    StaffMember add(const char* email, const char* role = "kitchen", std::vector<QString> sections = {}) {
        Options options{.password = QStringLiteral("correct horse")};
        // An empty list here means "not given": options.sections stays unset and the role alone
        // decides the sections, as for Bo, who is saved as driver and gets the list with just
        // driver.
        if (!sections.empty())
            options.sections = std::move(sections);
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a member. After a failure the test runs on with whatever member()
        // finds.
        EXPECT_EQ(save(email, "Sam", role, std::move(options)), std::nullopt) << email;
        return member(email);
    }
    // Looks for an exact match among the stored addresses, so callers pass the normalised form:
    // "kitchen-screen", not "  Kitchen-Screen  ". A miss records a failure and gives back an empty
    // member, with which the calling test carries on.
    StaffMember member(const char* email) {
        StaffStore staff = store();
        for (const StaffMember& found : runTask(staff.all()))
            if (found.email == q(email))
                return found;
        ADD_FAILURE() << "no member " << email;
        return {};
    }
    // Reads the raw text past the store, so tests can compare precisely what was written. It is
    // nullopt while the app has no setting.
    std::optional<QString> setting() { return db->getSetting(StaffStore::settingKey(kApp)); }
    void setSetting(const Json& list) {
        db->setSetting(StaffStore::settingKey(kApp), platform::dumpJsonQ(list));
    }
    std::optional<StaffMember> memberOf(const QString& token) {
        StaffStore staff = store();
        return runTask(staff.memberOf(token));
    }
    std::optional<StaffMember> login(const char* email, const char* password) {
        StaffStore staff = store();
        return runTask(staff.login(q(email), q(password)));
    }

    platform::ManualClock clock{kStart};
    std::unique_ptr<Db> db;
};

// Pins the order of the checks as well as their texts: sections, name, form of the address, role,
// address already taken, then password. The cases that say one thing comes before another break
// two rules at once, so the refusal shows which check ran first. For example, "ab" with the role
// chef breaks the username rule and the role rule, and the answer must be about the username.
TEST_F(StaffStoreTest, RefusesBadChangesInOrderAndStoresNothing) {
    setSetting(Json::array({storedMember(1, "ann@example.com"), storedMember(2, "kitchen-screen")}));
    const std::optional<QString> before = setting();
    // One letter over the limit; the next test saves a name of exactly 80 letters, so together
    // they fix the boundary.
    const QString name81(81, u'n');
    const struct {
        const char* name;
        const char* email;
        QString person;
        const char* role;
        Options options;
        QString refusal;
    } cases[] = {
        {"unknown section", "bo@example.com", q("Bo"), "kitchen",
         Options{.sections = std::vector<QString>{q("kitchen"), q("chef")}, .password = q("password1")},
         q("Choose their section.")},
        {"manager with another section", "bo@example.com", q("Bo"), "kitchen",
         Options{.sections = std::vector<QString>{q("kitchen"), q("manager")}, .password = q("password1")},
         q("A manager sees everything already: choose manager on its own.")},
        {"sections come before the name", "bo@example.com", q(" "), "kitchen",
         Options{.sections = std::vector<QString>{q("chef")}, .password = q("password1")},
         q("Choose their section.")},
        {"blank name", "bo@example.com", q("   "), "kitchen", Options{.password = q("password1")},
         q("Give their name (up to 80 letters).")},
        {"name of 81 letters", "bo@example.com", name81, "kitchen", Options{.password = q("password1")},
         q("Give their name (up to 80 letters).")},
        {"the name comes before the address", "bo@example", q(""), "kitchen",
         Options{.password = q("password1")}, q("Give their name (up to 80 letters).")},
        {"address without a dot after the at sign", "bo@example", q("Bo"), "kitchen",
         Options{.password = q("password1")}, q("That email address doesn’t look right.")},
        {"address with a space", "bo smith@example.com", q("Bo"), "kitchen",
         Options{.password = q("password1")}, q("That email address doesn’t look right.")},
        {"username of 2 letters", "ab", q("Bo"), "kitchen", Options{.password = q("password1")},
         q("Use a username of 3 to 40 letters, numbers, dots, dashes or underscores (like kitchen-screen), "
           "or "
           "an email.")},
        {"username beginning with a dot", ".kitchen", q("Bo"), "kitchen", Options{.password = q("password1")},
         q("Use a username of 3 to 40 letters, numbers, dots, dashes or underscores (like kitchen-screen), "
           "or "
           "an email.")},
        {"the address comes before the role", "ab", q("Bo"), "chef", Options{.password = q("password1")},
         q("Use a username of 3 to 40 letters, numbers, dots, dashes or underscores (like kitchen-screen), "
           "or "
           "an email.")},
        {"unknown role", "bo@example.com", q("Bo"), "chef", Options{.password = q("password1")},
         q("Choose their section.")},
        {"the role comes before a taken address", "ann@example.com", q("Bo"), "chef",
         Options{.password = q("password1")}, q("Choose their section.")},
        {"address taken, in other letters", " ANN@Example.com ", q("Bo"), "kitchen",
         Options{.password = q("password1")}, q("Someone on the team already uses that email.")},
        {"username taken by another member", "kitchen-screen", q("Ann"), "kitchen",
         Options{.id = 1, .password = q("password1")}, q("Someone on the team already uses that username.")},
        {"a taken address comes before the password", "ann@example.com", q("Bo"), "kitchen",
         Options{.password = q("short")}, q("Someone on the team already uses that email.")},
        {"short password", "bo@example.com", q("Bo"), "kitchen", Options{.password = q("seven77")},
         q("The password needs at least 8 characters.")},
        {"short password of a change", "ann@example.com", q("Ann"), "kitchen",
         Options{.id = 1, .password = q("seven77")}, q("The password needs at least 8 characters.")},
        {"new member without a password", "bo@example.com", q("Bo"), "kitchen", Options{},
         q("Give them a password of at least 8 characters.")},
        {"new member with an empty password", "bo@example.com", q("Bo"), "kitchen",
         Options{.password = q("")}, q("Give them a password of at least 8 characters.")},
        {"member no longer there", "bo@example.com", q("Bo"), "kitchen", Options{.id = 9},
         q("That person isn’t on the team any more.")},
    };
    for (const auto& c : cases) {
        StaffStore staff = store();
        // The cases are const while save() takes its options by move, so each round moves from a
        // copy.
        Options options = c.options;
        EXPECT_EQ(runTask(staff.save(q(c.email), c.person, q(c.role), std::move(options))), c.refusal)
            << c.name;
    }
    // One comparison after the whole loop is enough: had one of the refused saves written
    // something, even the same members formatted differently, the text would differ from the one
    // read at the start.
    EXPECT_EQ(setting(), before);
}

TEST_F(StaffStoreTest, AcceptsAManagerAloneAndNamesOfEightyLetters) {
    // The role argument says kitchen but the sections say manager, and the sections win: their
    // first entry becomes the role. Manager is accepted here because it stands alone.
    EXPECT_EQ(save("boss@example.com", "Boss", "kitchen",
                   {.sections = std::vector<QString>{q("manager")}, .password = q("password1")}),
              std::nullopt);
    EXPECT_EQ(member("boss@example.com").role, q("manager"));
    // constData() points into a temporary byte array that lives until the end of this statement.
    // That is long enough, because save() returns only once the task is done.
    EXPECT_EQ(save("pat@example.com", QString(80, u'p').toUtf8().constData(), "driver",
                   {.password = q("password1")}),
              std::nullopt);
    EXPECT_EQ(member("pat@example.com").name.size(), 80);
}

TEST_F(StaffStoreTest, StoresANewMemberNormalised) {
    clock.setNowMs(kStart + 5);
    // Each argument needs some tidying: the address is trimmed and lowercased, the name is
    // trimmed, and the role counter gives way to kitchen, the first of the sections.
    ASSERT_EQ(save("  Kitchen-Screen  ", "  Pass screen ", "counter",
                   {.sections = std::vector<QString>{q("kitchen"), q("counter"), q("kitchen")},
                    .password = q("pass-screen-1")}),
              std::nullopt);
    // A parsed copy, so "stored" below still describes the first member after the second save has
    // rewritten the setting. The comparison of the two salts relies on that.
    const Json list = Json::parse(setting()->toStdString());
    ASSERT_EQ(list.size(), 1u);
    const Json& stored = list[0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : stored.items())
        keys.push_back(key);
    // Order counts here, not just presence: the store's JSON type has to keep keys as inserted.
    // One that sorts them would put "active" first and fail.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "email", "role", "sections", "active", "hash",
                                              "salt", "version", "created"}));
    EXPECT_EQ(stored["id"], 1);
    EXPECT_EQ(stored["name"], "Pass screen");
    EXPECT_EQ(stored["email"], "kitchen-screen");
    // The first section is the role, repeats dropped.
    EXPECT_EQ(stored["role"], "kitchen");
    EXPECT_EQ(stored["sections"], Json::array({"kitchen", "counter"}));
    EXPECT_EQ(stored["active"], true);
    // A member created with a password starts at version 2, whereas a stored entry without a
    // version reads as 1.
    EXPECT_EQ(stored["version"], 2);
    EXPECT_EQ(stored["created"], kStart + 5);
    const QString salt = platform::toQString(stored["salt"].get<std::string>());
    // Base64 turns 16 bytes into 24 characters ending in two padding signs, which is the form
    // expected of a salt.
    EXPECT_EQ(salt.size(), 24);
    EXPECT_TRUE(salt.endsWith(QStringLiteral("==")));
    // Hashing the same password with the stored salt text must give the stored hash. The salt goes
    // in as its base64 text, so decoding it first would break existing logins.
    EXPECT_EQ(platform::toQString(stored["hash"].get<std::string>()), hashPassword(q("pass-screen-1"), salt));

    ASSERT_EQ(save("bo@example.com", "Bo", "driver", {.password = q("password2"), .active = false}),
              std::nullopt);
    const StaffMember bo = member("bo@example.com");
    EXPECT_EQ(bo.id, 2);
    EXPECT_FALSE(bo.active);
    EXPECT_EQ(bo.sections, std::vector<QString>{q("driver")});
    EXPECT_NE(bo.salt, platform::toQString(stored["salt"].get<std::string>()));
    // What may be shown outside the store: hash, salt and version are left out. Comparing the
    // whole object makes a newly exposed field fail the test.
    EXPECT_EQ(bo.publicJson(), (Json{{"id", 2},
                                     {"name", "Bo"},
                                     {"email", "bo@example.com"},
                                     {"role", "driver"},
                                     {"sections", {"driver"}},
                                     {"active", false},
                                     {"created", kStart + 5}}));
}

TEST_F(StaffStoreTest, ATeamHoldsFiftyPeople) {
    Json list = Json::array();
    // The even ids 2 to 100 keep the count and the highest id apart. After one removal 49 people
    // remain, and an id of count plus one would be 50, which m25 already holds.
    for (int id = 1; id <= 50; ++id)
        list.push_back(storedMember(id * 2, QStringLiteral("m%1@example.com").arg(id).toUtf8().constData()));
    setSetting(list);
    EXPECT_EQ(save("new@example.com", "New", "kitchen", {.password = q("password1")}),
              q("A team can have up to 50 people."));
    // A full team can still be edited, as the limit concerns new members only. A member's own
    // address does not count as taken either, and no password has to be given for a change.
    EXPECT_EQ(save("m50@example.com", "Renamed", "kitchen", {.id = 100}), std::nullopt);
    EXPECT_EQ(member("m50@example.com").name, q("Renamed"));
    StaffStore staff = store();
    runTask(staff.remove(2));
    ASSERT_EQ(save("new@example.com", "New", "kitchen", {.password = q("password1")}), std::nullopt);
    // The next id is one above the highest, not the count.
    EXPECT_EQ(member("new@example.com").id, 101);
}

// Each case saves over the same member and names only what it changes; options left unset keep the
// stored value. The version must rise by exactly one when rights or password change, and the
// earlier token must stop working in just those cases. Swapping the order of the sections counts
// as a change of rights, because the first section is the role: counter, kitchen turns a kitchen
// member into a counter member.
TEST_F(StaffStoreTest, RightsAndPasswordChangesEndSessionsAndANewNameDoesNot) {
    const struct {
        const char* name;
        const char* role;
        Options options;
        bool endsSessions;
    } cases[] = {
        {"new name only", "kitchen", {.id = 1}, false},
        {"same sections again",
         "kitchen",
         {.id = 1, .sections = std::vector<QString>{q("kitchen"), q("counter")}},
         false},
        {"switched on again", "kitchen", {.id = 1, .active = true}, false},
        {"an empty password keeps the old one", "kitchen", {.id = 1, .password = q("")}, false},
        {"other role", "counter", {.id = 1}, true},
        {"other sections",
         "kitchen",
         {.id = 1, .sections = std::vector<QString>{q("kitchen"), q("driver")}},
         true},
        {"sections in another order",
         "kitchen",
         {.id = 1, .sections = std::vector<QString>{q("counter"), q("kitchen")}},
         true},
        {"new password", "kitchen", {.id = 1, .password = q("another secret")}, true},
        {"switched off", "kitchen", {.id = 1, .active = false}, true},
    };
    for (const auto& c : cases) {
        // Clearing the setting makes the new member's id 1 again, which the options of the cases
        // rely on.
        db->setSetting(StaffStore::settingKey(kApp), std::nullopt);
        const StaffMember before = add("sam@example.com", "kitchen", {q("kitchen"), q("counter")});
        StaffStore staff = store();
        const QString token = staff.token(before);
        // Shows that the token worked before the save, so a later refusal can be put down to the
        // change under test.
        ASSERT_EQ(memberOf(token), before) << c.name;
        Options options = c.options;
        ASSERT_EQ(save("sam@example.com", "Samantha", c.role, std::move(options)), std::nullopt) << c.name;
        const StaffMember after = member("sam@example.com");
        EXPECT_EQ(after.name, q("Samantha")) << c.name;
        EXPECT_EQ(after.version, before.version + (c.endsSessions ? 1 : 0)) << c.name;
        EXPECT_EQ(memberOf(token).has_value(), !c.endsSessions) << c.name;
        if (!c.endsSessions) {
            // Covers the empty password too: it has to leave the hash untouched, not store the
            // hash of an empty text.
            EXPECT_EQ(after.hash, before.hash) << c.name;
        }
    }
}

TEST_F(StaffStoreTest, ANewPasswordSignsInAndTheOldOneNoLonger) {
    add("sam@example.com");
    ASSERT_EQ(save("sam@example.com", "Sam", "kitchen", {.id = 1, .password = q("another secret")}),
              std::nullopt);
    EXPECT_FALSE(login("sam@example.com", "correct horse").has_value());
    EXPECT_TRUE(login("sam@example.com", "another secret").has_value());
}

TEST_F(StaffStoreTest, TokensStandForActiveMembersOfTheirVersionUntilTheyExpire) {
    const StaffMember sam = add("sam@example.com");
    const StaffMember off = add("off@example.com");
    ASSERT_EQ(save("off@example.com", "Off", "kitchen", {.id = off.id, .active = false}), std::nullopt);
    StaffStore staff = store();
    const QString token = staff.token(sam);
    // A token is id, version, expiry and signature joined by dots. The expiry lies 1,209,600,000
    // ms after the clock's time, which is 14 days, and the signature carries no padding.
    const QStringList parts = token.split(u'.');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QString::number(sam.id));
    EXPECT_EQ(parts[1], QString::number(sam.version));
    EXPECT_EQ(parts[2], QString::number(kStart + 1'209'600'000));
    EXPECT_FALSE(parts[3].contains(u'='));

    // Tokens for this copy and for the ghost are signed with the right key. Their refusal
    // therefore has to come from comparing them with the stored list, not from the signature.
    StaffMember olderSam = sam;
    olderSam.version -= 1;
    StaffMember ghost = sam;
    ghost.id = 99;
    QString altered = token;
    // Changes the last character but one, because the final character of unpadded base64 can hold
    // bits that do not count, and a change there might decode to the same signature. The swap to B
    // when it is already A guarantees a real difference.
    altered[altered.size() - 2] = altered[altered.size() - 2] == u'A' ? u'B' : u'A';
    // Same database and same app, so the key is the only thing that can make its token fail.
    const StaffStore otherSite(*db, kApp, QStringLiteral("another key"), clock);
    const struct {
        const char* name;
        QString token;
        qint64 at;
        // The expiry moment itself still counts as valid: the token works at kStart +
        // 1,209,600,000 and fails one millisecond later.
        bool works;
    } cases[] = {
        {"fresh", token, kStart, true},
        {"at its expiry", token, kStart + 1'209'600'000, true},
        {"expired", token, kStart + 1'209'600'001, false},
        {"altered signature", altered, kStart, false},
        {"three parts", parts.mid(0, 3).join(u'.'), kStart, false},
        {"five parts", token + QStringLiteral(".x"), kStart, false},
        {"older version", staff.token(olderSam), kStart, false},
        {"switched-off member", staff.token(off), kStart, false},
        {"member not on the team", staff.token(ghost), kStart, false},
        {"signed with another key", otherSite.token(sam), kStart, false},
        {"empty", QString(), kStart, false},
    };
    for (const auto& c : cases) {
        clock.setNowMs(c.at);
        EXPECT_EQ(memberOf(c.token).has_value(), c.works) << c.name;
    }
    clock.setNowMs(kStart);
    EXPECT_EQ(memberOf(token), sam);
    // A store made only to list members trusts no token.
    StaffStore lister(*db, kApp, QString(), clock);
    EXPECT_EQ(runTask(lister.memberOf(token)), std::nullopt);
    EXPECT_THROW(lister.token(sam), std::logic_error);
}

// The name is matched after trimming and lowercasing, while the password must match letter for
// letter. The switched-off member gives the right password, so the refusal comes from the active
// flag.
TEST_F(StaffStoreTest, SignsInOnlyActiveMembersWithTheirPassword) {
    add("sam@example.com");
    const StaffMember off = add("off@example.com");
    ASSERT_EQ(save("off@example.com", "Off", "kitchen", {.id = off.id, .active = false}), std::nullopt);
    const struct {
        const char* name;
        const char* email;
        const char* password;
        bool signsIn;
    } cases[] = {
        {"own password", "sam@example.com", "correct horse", true},
        {"name typed with spaces and capitals", "  SAM@Example.COM ", "correct horse", true},
        {"wrong password", "sam@example.com", "correct horsE", false},
        {"unknown name", "nobody@example.com", "correct horse", false},
        {"switched off", "off@example.com", "correct horse", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(login(c.email, c.password).has_value(), c.signsIn) << c.name;
}

TEST_F(StaffStoreTest, AMemberWithoutAHashNeverSignsIn) {
    // The dummy salt of unknown names, and no salt at all: neither lets an empty hash pass.
    Json empty = storedMember(1, "kitchen-screen");
    Json dummy = storedMember(2, "till");
    dummy["salt"] = "ix-void-member-grit";
    setSetting(Json::array({empty, dummy}));
    // Both entries are active and found by name, so only the password check can turn them away.
    // The empty password is tried because it is the likeliest match for an empty hash.
    for (const char* name : {"kitchen-screen", "till"})
        for (const char* password : {"", "anything"})
            EXPECT_FALSE(login(name, password).has_value()) << name << " / " << password;
}

// The address is taken by value so that the coroutine's frame owns it across the suspension; the
// two pointers have to outlive the run. The tick count is read inside the coroutine, right after
// the login ends, so later turns of the loop do not add to it. EXPECT is needed, as the plain
// return in ASSERT is not allowed in a coroutine.
QCoro::Task<int> ticksWhileSigningIn(StaffStore* staff, QString email, int* ticks) {
    std::optional<StaffMember> member =
        co_await staff->login(std::move(email), QStringLiteral("wrong password"));
    EXPECT_FALSE(member.has_value());
    co_return *ticks;
}

TEST_F(StaffStoreTest, TheLoopKeepsTurningWhileAPasswordHashes) {
    add("sam@example.com");
    for (const char* email : {"sam@example.com", "nobody@example.com"}) {
        int ticks = 0;
        QTimer timer;
        // A timer with interval 0 fires on each turn of the event loop. If the hashing ran on the
        // loop's own thread, no tick could come in before login() finished and the count would
        // stay 0. The unknown name is held to the same rule.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start();
        StaffStore staff = store();
        EXPECT_GT(runTask(ticksWhileSigningIn(&staff, q(email), &ticks)), 0) << email;
    }
}

// An entry needs a whole-number id and a text address, otherwise it is dropped and the rest are
// still read. Other fields of the wrong type fall back: the name 12 becomes empty, the sections
// "driver" become a list made from the role, and "no" for active counts as true. Of the eight
// entries, those with ids 4, 7 and 8 remain, in stored order.
TEST_F(StaffStoreTest, ReadsAStoredListSkippingBadEntriesAndFillingDefaults) {
    const Json withDefaults = {{"id", 4}, {"email", "minimal"}};
    const Json list = Json::array({
        "not an object",
        {{"id", "3"}, {"email", "text-id@example.com"}},
        {{"id", 2.5}, {"email", "fraction@example.com"}},
        {{"id", 5}},
        {{"id", 6}, {"email", 42}},
        withDefaults,
        {{"id", 7},
         {"email", "kept@example.com"},
         {"name", 12},
         {"role", "driver"},
         {"sections", "driver"},
         {"active", "no"},
         {"version", 3},
         {"created", 50}},
        {{"id", 8}, {"email", "off@example.com"}, {"active", false}, {"sections", {"counter", "waiter"}}},
    });
    setSetting(list);
    clock.setNowMs(kStart + 9);
    StaffStore staff = store();
    const std::vector<StaffMember> members = runTask(staff.all());
    ASSERT_EQ(members.size(), 3u);
    // A missing created takes the current time, hence the clock moved to kStart + 9 before
    // reading.
    EXPECT_EQ(members[0], (StaffMember{.id = 4,
                                       .name = QString(),
                                       .email = q("minimal"),
                                       .role = q("kitchen"),
                                       .sections = {q("kitchen")},
                                       .active = true,
                                       .hash = QString(),
                                       .salt = QString(),
                                       .version = 1,
                                       .created = kStart + 9}));
    EXPECT_EQ(members[1].id, 7);
    EXPECT_EQ(members[1].name, QString());
    EXPECT_EQ(members[1].sections, std::vector<QString>{q("driver")});
    EXPECT_TRUE(members[1].active);
    EXPECT_EQ(members[1].version, 3);
    EXPECT_EQ(members[1].created, 50);
    EXPECT_FALSE(members[2].active);
    EXPECT_EQ(members[2].sections, (std::vector<QString>{q("counter"), q("waiter")}));

    // An object, broken text and a JSON null each read as an empty team instead of throwing. The
    // same store sees each new text, so all() has to read the setting afresh on each call.
    for (const char* text : {"{\"id\": 1}", "not json", "null"}) {
        db->setSetting(StaffStore::settingKey(kApp), q(text));
        EXPECT_TRUE(runTask(staff.all()).empty()) << text;
    }
    // Another site's list is its own.
    db->setSetting(StaffStore::settingKey(kApp + 1), platform::dumpJsonQ(list));
    db->setSetting(StaffStore::settingKey(kApp), std::nullopt);
    EXPECT_TRUE(runTask(staff.all()).empty());
}

// A QCoro task starts running when it is called, so both saves are under way before the first
// co_await. Awaiting each call directly would run them one after the other and test nothing about
// overlap.
QCoro::Task<std::vector<std::optional<QString>>> twoSavesAtOnce(StaffStore* one, StaffStore* two) {
    Options first{.password = QStringLiteral("password-one")};
    Options second{.password = QStringLiteral("password-two")};
    QCoro::Task<std::optional<QString>> a =
        one->save(QStringLiteral("ann@example.com"), QStringLiteral("Ann"), QStringLiteral("kitchen"),
                  std::move(first));
    QCoro::Task<std::optional<QString>> b = two->save(QStringLiteral("bo@example.com"), QStringLiteral("Bo"),
                                                      QStringLiteral("driver"), std::move(second));
    std::optional<QString> ra = co_await std::move(a);
    std::optional<QString> rb = co_await std::move(b);
    co_return std::vector<std::optional<QString>>{ra, rb};
}

TEST_F(StaffStoreTest, TwoSavesAtOnceKeepBothMembers) {
    // Two stores of one site, as two requests of the app server make them; both hash off the loop at once.
    StaffStore one = store();
    StaffStore two = store();
    const auto results = runTask(twoSavesAtOnce(&one, &two));
    EXPECT_EQ(results, (std::vector<std::optional<QString>>{std::nullopt, std::nullopt}));
    // Ids 1 and 2 show that the second save built on the list the first had written. Had both
    // worked from the empty list they read at the start, the later write would have dropped the
    // other member.
    EXPECT_EQ(member("ann@example.com").id, 1);
    EXPECT_EQ(member("bo@example.com").id, 2);
}

TEST_F(StaffStoreTest, RemovesAMember) {
    add("ann@example.com");
    add("bo@example.com");
    StaffStore staff = store();
    runTask(staff.remove(1));
    // Removing an id that nobody has is no error and leaves the list as it was.
    runTask(staff.remove(42));
    const std::vector<StaffMember> members = runTask(staff.all());
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].email, q("bo@example.com"));
}

// The asked section is used only if it is in the member's list. Otherwise, or when none is asked,
// the role is the answer, so asking for manager does not raise a counter member's rights.
TEST(StaffSection, IsTheAskedSectionWhenTheMemberWorksInIt) {
    const StaffMember member{.role = QStringLiteral("counter"),
                             .sections = {QStringLiteral("counter"), QStringLiteral("waiter")}};
    EXPECT_EQ(StaffStore::sectionOf(member, QStringLiteral("waiter")), QStringLiteral("waiter"));
    EXPECT_EQ(StaffStore::sectionOf(member, QStringLiteral("manager")), QStringLiteral("counter"));
    EXPECT_EQ(StaffStore::sectionOf(member, std::nullopt), QStringLiteral("counter"));
}

// The age is in seconds, so 1,209,600 matches the token's lifetime of 1,209,600,000 ms. An age of
// 0 makes the browser drop the cookie, which works only if name and path are the same as when it
// was set.
TEST(StaffCookie, IsWrittenAsTheSiteSetsIt) {
    EXPECT_EQ(staffCookie(QStringLiteral("1.2.3.sig"), 1'209'600),
              QStringLiteral("hl_staff=1.2.3.sig; Path=/; Max-Age=1209600; HttpOnly; SameSite=Strict"));
    EXPECT_EQ(staffCookie(QString(), 0),
              QStringLiteral("hl_staff=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict"));
}

} // namespace
} // namespace harlune::testing::staff_store_test
