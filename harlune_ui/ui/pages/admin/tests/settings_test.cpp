/*
 * Tests the settings page in its local and hosted forms, mostly over a fake model that records the
 * calls it gets. A test sets the fake's state first, loads the page and clicks a switch or button;
 * the recorded texts show what the page asked for. The last test swaps the fake for a real engine
 * to check that the database row names the file in use.
 */
#include "harlune_ui/ui/pages/admin/settings_page_model.h"
#include "harlune_ui/ui/pages/admin/tests/admin_fixture.h"
#include "harlune_ui/ui/pages/calls/tests/calls_fixture.h"

namespace harlune::ui::testing {
namespace {

// Both kinds of slash count in the same path, whatever the platform: in
// `/mixed\path/to\engine.sqlite` the last separator is a backslash, which leaves "engine.sqlite".
// A path that ends in a slash has nothing after it and gives an empty name.
TEST(DatabaseFileName, ThePartAfterTheLastSlashOrBackslash) {
    const QList<std::pair<QString, QString>> cases{{"/home/ada/.harlune/harlune.db", "harlune.db"},
                                                   {R"(C:\Users\Ada\harlune.db)", "harlune.db"},
                                                   {R"(/mixed\path/to\engine.sqlite)", "engine.sqlite"},
                                                   {"plain.db", "plain.db"},
                                                   {"/ends/with/", ""},
                                                   {"", ""}};
    for (const auto& [path, name] : cases)
        EXPECT_EQ(databaseFileName(path), name) << path.toStdString();
}

class PathData : public ScriptedData {
public:
    QString file;
    QString path() const override { return file; }
};

// Declared in a source file with Q_OBJECT, so the moc output has to be included at the end of this
// file; without it the class's meta-object would be undefined at link time.
class SettingsFake : public FakeAppModel {
    Q_OBJECT
public:
    using FakeAppModel::FakeAppModel;
    // A plain field that announces no change, so it is set before the page is loaded.
    bool hosted = false;
    bool isHosted() const override { return hosted; }
    QCoro::Task<void> openDataFolder() override {
        // Leaves a trace for the test and opens nothing on the machine that runs it.
        calls << QStringLiteral("openDataFolder");
        co_return;
    }
};

class SettingsView : public ::testing::Test {
protected:
    SettingsFake model;
    PathData data;
    // Comes after the model and the data, so it is destroyed first and the page never outlives
    // what it reads from.
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Admin"}};
    QQuickItem* root = nullptr;

    // The fake is filled here, before any load, so the page finds its data service and signed-in
    // user from the start.
    SettingsView() {
        data.file = QStringLiteral(R"(C:\Users\Ada\harlune.db)");
        model.dataService = &data;
        model.userValue = User{1, QStringLiteral("Ada Lovelace"), QStringLiteral("ada"), Role::owner};
    }
    void load(Look look = {}) {
        root = view.load(QStringLiteral("SettingsPage { width: parent.width; model: app }"), {960, 700}, look,
                         {{"app", QVariant::fromValue<QObject*>(&model)}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        view.grab();
    }
    // False both for a hidden item and for one that doesn't exist, so the hosted test holds
    // whichever way the page leaves a part out.
    bool visible(const char* name) {
        QQuickItem* item = view.find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    QQuickItem* switchOf(const char* row) { return findItem(view.find(QString::fromLatin1(row)), "switch"); }
};

TEST_F(SettingsView, LocalShowsEverythingWithTheDataRows) {
    load();
    EXPECT_EQ(view.property("page-title", "text").toString(), QStringLiteral("Settings"));
    EXPECT_EQ(view.property("switches-heading", "text").toString(), QStringLiteral("General"));
    for (const char* name : {"engine-heading", "engine-setup", "answer-calls", "show-all-features",
                             "dark-appearance", "data-panel", "open-data-folder"})
        EXPECT_TRUE(visible(name)) << name;
    EXPECT_EQ(view.property("settings-grid", "columns").toInt(), 2);
    const QVariantList rows = view.property("data-rows", "rows").toList();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].toMap().value("label").toString(), QStringLiteral("Database"));
    // Only the file name of `C:\Users\Ada\harlune.db` is shown, not the folder.
    EXPECT_EQ(rows[0].toMap().value("value").toString(), QStringLiteral("harlune.db"));
    EXPECT_EQ(rows[1].toMap().value("value").toString(), QStringLiteral("Ada Lovelace"));
    // The role is shown by its label, "Owner", made from Role::owner.
    EXPECT_EQ(rows[2].toMap().value("value").toString(), QStringLiteral("Owner"));
    clickItem(view.window(), view.find("open-data-folder"));
    EXPECT_TRUE(model.calls.contains(QStringLiteral("openDataFolder")));
}

TEST_F(SettingsView, HostedShrinksToAnsweringCalls) {
    model.hosted = true;
    load();
    EXPECT_EQ(view.property("page-title", "text").toString(), QStringLiteral("General"));
    EXPECT_EQ(view.property("switches-heading", "text").toString(), QStringLiteral("Calls"));
    EXPECT_TRUE(visible("answer-calls"));
    for (const char* name :
         {"engine-heading", "engine-setup", "show-all-features", "dark-appearance", "data-panel"})
        EXPECT_FALSE(visible(name)) << name;
    // One column instead of two, as the data panel is gone.
    EXPECT_EQ(view.property("settings-grid", "columns").toInt(), 1);
    view.savePng(QStringLiteral("admin-settings-hosted"));
}

TEST_F(SettingsView, SwitchesCallTheModel) {
    load();
    clickItem(view.window(), switchOf("answer-calls"));
    clickItem(view.window(), switchOf("show-all-features"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.calls.size() >= 2; }, 3000));
    // Each entry is the call and its new value. The first click turns answering off and the second
    // turns the advanced features on, so the switches start as on and off. Just the first two
    // calls are compared, in click order.
    EXPECT_EQ(model.calls.mid(0, 2), (QStringList{"setAnswering=0", "setAdvanced=1"}));
}

TEST_F(SettingsView, DarkAppearanceFlipsTheThemeEveryTime) {
    load();
    // Three clicks, an odd number, so the theme ends up dark: on, off, on. Were one click lost,
    // both the count and the final state would differ.
    for (int i = 0; i < 3; ++i)
        clickItem(view.window(), switchOf("dark-appearance"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.calls.count(QStringLiteral("toggleTheme")) == 3; }, 3000));
    EXPECT_TRUE(model.darkValue);
    // The switch must agree with the model after the flips and not merely keep a state of its own.
    EXPECT_TRUE(switchOf("dark-appearance")->property("checked").toBool());
}

TEST_F(SettingsView, Shots) {
    for (const auto& [name, look] : {std::pair{"light", Look{}}, std::pair{"dark", Look{true, false}},
                                     std::pair{"rtl", Look{false, true}}}) {
        load(look);
        EXPECT_TRUE(unnamedIconButtons(root).isEmpty());
        view.savePng(QStringLiteral("admin-settings-") + QLatin1String(name));
    }
}

using SettingsOnEngine = AdminOnEngine;

TEST_F(SettingsOnEngine, TheDatabaseRowNamesTheEnginesFile) {
    load(QStringLiteral("SettingsPage"));
    const QVariantList rows = view.property("data-rows", "rows").toList();
    ASSERT_FALSE(rows.isEmpty());
    const QString file = rows[0].toMap().value("value").toString();
    // Checked first because an empty name would turn the next check into a mere test for a
    // trailing slash.
    EXPECT_FALSE(file.isEmpty());
    // The added slash makes the match cover the whole file name: a shortened "une.db" would be the
    // end of "/harlune.db", but "/une.db" is not.
    EXPECT_TRUE(db().path().endsWith(QLatin1Char('/') + file));
}

} // namespace
} // namespace harlune::ui::testing

#include "settings_test.moc"
