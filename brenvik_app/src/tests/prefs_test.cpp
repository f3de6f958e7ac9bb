/*
 * Checks how preferences map to one JSON file: which keys carry a region prefix, how typed values
 * come back, and what happens to content that cannot be read. The fixture's open builds a new
 * object over the same path, so opening again shows what earlier writes left on disk, while
 * fileContent and writeFile bypass the class to inspect or plant raw bytes. Later tests cover
 * lists stored as "key=value" entries and the install id kept in both preferences and vault.
 */
#include "brenvik_app/src/prefs.h"

#include "platform/json/json.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::runTask;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    // The two folders do not exist at first; the first write through Prefs has to create them.
    QString path() const { return dir.path() + "/config/brenvik/preferences.json"; }
    Prefs open(const QString& region = "uk") { return Prefs(KeyValueStore::open(path()), region); }
    Json fileContent() const {
        QFile file(path());
        file.open(QIODevice::ReadOnly);
        return Json::parse(file.readAll().toStdString());
    }
    // Makes the folders itself, since a test may plant a file before any Prefs has written.
    // WriteOnly truncates, so earlier content is replaced.
    void writeFile(const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PrefsTest, KeysAreScopedByRegionExceptTheUnscopedOnes) {
    Prefs uk = open();
    Prefs ir = uk.forRegion("ir");
    // "uk" is the region without a prefix. Any other puts "brenvik.server.", its name and a dot
    // before the full key, which keeps its own "brenvik.".
    EXPECT_EQ(uk.server().scopedKey("brenvik.tenant"), "brenvik.tenant");
    EXPECT_EQ(ir.server().scopedKey("brenvik.tenant"), "brenvik.server.ir.brenvik.tenant");
    EXPECT_EQ(uk.serverScope(), "");
    EXPECT_EQ(ir.serverScope(), "server.ir.");

    runTask(uk.setTenant(QString("t-uk")));
    runTask(ir.setTenant(QString("t-ir")));
    // Written through ir and read through uk: consent is one value for all regions. Both objects
    // share one store, so no reopening is needed.
    runTask(ir.setErrorMonitoringAllowed(false));
    EXPECT_EQ(uk.tenant(), QString("t-uk"));
    EXPECT_EQ(ir.tenant(), QString("t-ir"));
    EXPECT_EQ(uk.errorMonitoringAllowed(), std::optional<bool>(false));
    // Compares the complete file, so a stray extra key fails as well.
    EXPECT_EQ(fileContent(), Json::parse(R"({"brenvik.error_monitoring_allowed":false,
        "brenvik.server.ir.brenvik.tenant":"t-ir","brenvik.tenant":"t-uk"})"));
}

TEST_F(PrefsTest, TypedValuesSurviveAReopenAndTheFileIsPrivate) {
    {
        // The block ends this object's life before the file is opened again, so the checks below
        // read values from disk.
        Prefs prefs = open();
        runTask(prefs.store().setString("s", "text"));
        runTask(prefs.store().setBool("b", true));
        runTask(prefs.store().setInt("i", 42));
        runTask(prefs.store().setStringList("l", {"a", "b=c"}));
        runTask(prefs.store().setString("gone", "x"));
        runTask(prefs.store().remove("gone"));
    }
    Prefs again = open();
    EXPECT_EQ(again.store().getString("s"), QString("text"));
    EXPECT_EQ(again.store().getBool("b"), std::optional<bool>(true));
    EXPECT_EQ(again.store().getInt("i"), std::optional<qint64>(42));
    EXPECT_EQ(again.store().getStringList("l"), QStringList({"a", "b=c"}));
    EXPECT_FALSE(again.store().containsKey("gone"));
    // Masks out the two read bits for group and others; neither may be set.
    EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(PrefsTest, CorruptFileIsSetAsideAndValuesOfTheWrongKindReadAsAbsent) {
    // Cut off in the middle of an object. Opening moves the file aside to ".corrupt", and the next
    // write starts a new one.
    writeFile("{\"brenvik.tenant\": ");
    Prefs prefs = open();
    EXPECT_FALSE(prefs.tenant());
    EXPECT_TRUE(QFile::exists(path() + ".corrupt"));
    runTask(prefs.setTenant(QString("t")));
    EXPECT_EQ(open().tenant(), QString("t"));

    // Each value is judged alone: the number in place of the tenant does not cost the email beside
    // it.
    writeFile(
        R"({"brenvik.tenant":5,"brenvik.invite":{"x":1},"brenvik.email":"a@b.c","brenvik.mode":["x",1]})");
    Prefs mixed = open();
    EXPECT_FALSE(mixed.tenant());                              // wrong kind: read as absent
    EXPECT_FALSE(mixed.store().containsKey("brenvik.invite")); // unknown kind: dropped
    EXPECT_EQ(mixed.server().getString("brenvik.email"), QString("a@b.c"));
    // Asking for a string under the wrong type gives nothing; there is no conversion.
    EXPECT_FALSE(mixed.server().getBool("brenvik.email"));
}

TEST_F(PrefsTest, TableClaimsKeepTheNewestTen) {
    Prefs prefs = open();
    QStringList claims;
    for (int i = 1; i <= 12; ++i)
        claims << QString::number(i);
    // The newest claims are at the end of the list. Of 1 to 12, the first two are dropped and 3 to
    // 12 stay, which is mid(2).
    runTask(prefs.setTableClaims(claims));
    EXPECT_EQ(prefs.tableClaims(), claims.mid(2));
    runTask(prefs.setTableClaims({}));
    // Saving an empty list removes the key.
    EXPECT_FALSE(prefs.store().containsKey("brenvik.table.claims"));
}

TEST(ParseKeyValues, SplitsAtTheFirstEqualsAndLaterKeysWin) {
    EXPECT_EQ(parseKeyValues(QStringList{"x=b=c"}), (QMap<QString, QString>{{"x", "b=c"}}));
    // "y" has no equals sign and is skipped; "x=d" then replaces the "b=c" read first.
    EXPECT_EQ(parseKeyValues(QStringList{"x=b=c", "y", "x=d"}), (QMap<QString, QString>{{"x", "d"}}));
    EXPECT_TRUE(parseKeyValues(std::nullopt).isEmpty());
}

TEST_F(PrefsTest, BusinessWording) {
    Prefs prefs = open("ir");
    // Each entry is id, slug, language. b1 is stored twice, by id and by slug, both leading to b1;
    // b2 is English and left out; b3 has no slug and gives one entry.
    std::vector<Prefs::Workspace> workspaces = {{"b1", "cafe", "fa"}, {"b2", "", "en"}, {"b3", "", "fa"}};
    runTask(prefs.saveBusinessPersian("acc", workspaces));
    EXPECT_EQ(prefs.server().getStringList("brenvik.business.persian.acc"),
              QStringList({"b1=b1", "cafe=b1", "b3=b3"}));
    EXPECT_EQ(prefs.businessPersian("acc").value("cafe"), "b1");
    EXPECT_FALSE(prefs.businessEnglish("acc", "b1"));
    // The English switch is kept per account and business id, not per slug.
    runTask(prefs.server().setBool("brenvik.business.english.acc.b1", true));
    EXPECT_TRUE(prefs.businessEnglish("acc", "b1"));
}

TEST_F(PrefsTest, GrowthInstallMovesBetweenVaultAndPreferences) {
    Prefs prefs = open();
    // A region of its own gives the vault different keys, so its copy of the id and the one in the
    // preferences can be told apart.
    auto vault = std::make_shared<PrefsVault>(prefs.forRegion("vault-side"));
    runTask(vault->write("growth.install", QString("1234567"))); // 7 characters: ignored
    runTask(migrateGrowthInstall(prefs, vault));
    const QString id = prefs.growthInstallId();
    // With the short value ignored, both sides end up holding the same id of 36 characters.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(runTask(vault->read("growth.install")), id);

    runTask(vault->write("growth.install", QString("carried-id")));
    runTask(migrateGrowthInstall(prefs, vault));
    // "carried-id" is long enough, and the vault's value replaces the id the preferences already
    // had.
    EXPECT_EQ(prefs.growthInstallId(), "carried-id");
}
