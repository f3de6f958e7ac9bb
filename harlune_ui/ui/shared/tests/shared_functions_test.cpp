/*
 * Checks that accessOf turns a row's access text into a JSON object, and that markRequestDone
 * updates the request in the database before it calls the refresh callback.
 */
#include "harlune_ui/ui/shared/shared_functions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

TEST(AccessOf, readsTheAccessMapOrNothing) {
    struct Case {
        const char* name;
        harlune::DbRow row;
        Json access;
    };
    // Whatever is not a JSON object, even a valid list, gives an empty object, so callers can look
    // up keys without checking the kind first.
    const Case cases[] = {
        {"missing", {{"id", 1}}, Json::object()},
        {"null", {{"access", QVariant()}}, Json::object()},
        {"not JSON", {{"access", "{oops"}}, Json::object()},
        {"a list", {{"access", "[1,2]"}}, Json::object()},
        {"a map",
         {{"access", R"({"passTo":["max","duz"],"x":1})"}},
         Json{{"passTo", {"max", "duz"}}, {"x", 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accessOf(c.row), c.access) << c.name;
}

TEST(MarkRequestDone, storesDoneAndRefreshes) {
    // Declared before the database so that the file is closed before its folder is removed.
    QTemporaryDir dir;
    auto db = harlune::Db::openFile(dir.filePath("harlune.db"));
    const qint64 id =
        db->insert("requests", {{"kind", "callback"}, {"summary", "Call back Dana"}, {"created_at", 1}});
    int refreshed = 0;
    markRequestDone(*db, db->query("requests").first(), [&] { ++refreshed; });
    const auto rows = db->select("SELECT status FROM requests WHERE id = ?", {id});
    EXPECT_EQ(rows.first().text("status"), "done");
    EXPECT_EQ(refreshed, 1);
}

TEST(MarkRequestDone, aFailedUpdateReachesTheCallerWithoutRefresh) {
    QTemporaryDir dir;
    auto db = harlune::Db::openFile(dir.filePath("harlune.db"));
    // Without its table the update has to fail, and the refresh must then not run.
    db->execute("DROP TABLE requests");
    int refreshed = 0;
    EXPECT_ANY_THROW(markRequestDone(*db, {{"id", 7}}, [&] { ++refreshed; }));
    EXPECT_EQ(refreshed, 0);
}

} // namespace
} // namespace harlune::ui
