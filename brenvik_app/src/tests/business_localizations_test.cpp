/*
 * Runs a table of situations through the choice between Persian and English wording, building
 * preferences, secret items and sign-in anew for each row. Persian needs four things together: an
 * active account, a business saved as Persian for that account, no switch to English, and a
 * sign-in that still holds, through a refresh token or an access token with enough time left. The
 * other rows each break one of these and expect English.
 */
#include "brenvik_app/src/business_localizations.h"
#include "platform/testing/memory_secure_store.h"

#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

// Rows fill these fields by position, so a new field belongs at the end or every row must change.
struct Case {
    const char* name = "";
    bool activeAccount = false;
    QString businessKey;
    QString refresh;     // empty for none
    QString accessUntil; // empty for no access token
    bool switchedToEnglish = false;
    const char* expected = "";
};

} // namespace

TEST(BusinessLocalizations, PersianOnlyForASignedInPersianBusiness) {
    // A fixed time makes the expiry rows exact: 10:10:00 leaves ten minutes and counts as signed
    // in, 10:00:20 leaves twenty seconds and does not.
    const QDateTime now(QDate(2026, 12, 17), QTime(10, 0));
    // name, active account, business key, stored refresh token, access token expiry, switched to English,
    // expected wording
    const Case cases[] = {
        {"signed in, Persian business by slug", true, "shop-slug", "r", "", false, "fa"},
        {"by id", true, "t-1", "r", "", false, "fa"},
        {"switched to English", true, "shop-slug", "r", "", true, "en"},
        {"no active account", false, "shop-slug", "r", "", false, "en"},
        {"business not Persian", true, "en-shop", "r", "", false, "en"},
        {"signed out", true, "shop-slug", "", "", false, "en"},
        {"valid access token only", true, "shop-slug", "", "2026-12-17T10:10:00.000", false, "fa"},
        {"access token about to expire", true, "shop-slug", "", "2026-12-17T10:00:20.000", false, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each row keeps one row's active account or English switch from
        // reaching the next.
        QTemporaryDir dir;
        Prefs prefs(KeyValueStore::open(dir.path() + "/prefs.json"));
        auto secrets = std::make_shared<MemorySecureStore>();
        if (c.activeAccount)
            runTask(prefs.setActiveAccount(QString("acc-1")));
        // Each entry is id, slug, language. They are saved in every row, so the row with no active
        // account gets English for that reason alone.
        std::vector<Prefs::Workspace> workspaces = {{"t-1", "shop-slug", "fa"}, {"t-2", "en-shop", "en"}};
        runTask(prefs.saveBusinessPersian("acc-1", workspaces));
        // The switch is stored under the id t-1 although its row asks by slug, so the slug has to
        // be resolved to the id first.
        if (c.switchedToEnglish)
            runTask(prefs.server().setBool("brenvik.business.english.acc-1.t-1", true));
        if (!c.refresh.isEmpty())
            secrets->items.insert("brenvik.refresh", c.refresh);
        if (!c.accessUntil.isEmpty()) {
            secrets->items.insert("brenvik.access", "a");
            secrets->items.insert("brenvik.access.until", c.accessUntil);
        }
        StoredSignIn signIn(prefs, secrets);
        auto wording = runTask(businessLocalizations(prefs, signIn, c.businessKey, now));
        // Stops here on null, since the next line dereferences the pointer.
        ASSERT_NE(wording, nullptr);
        EXPECT_EQ(wording->localeName(), c.expected);
    }
}
