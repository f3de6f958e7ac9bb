// "/table-setup" and "/menu-photos" over the hosted engine. Each app's table set-up and menu photos are
// kept as one JSON setting of the engine ("remote.tables.<app>", "remote.menuPhotos.<app>"); reading a
// photo asks the engine's own menu reading.

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "platform/core/user_error.h"
#include "tools/standins/cloud/rpc/engine_host.h"

#include <QDateTime>

#include <algorithm>

namespace cloud_standin {

namespace {

using harlune::ui::testing::EngineTestModel;

// Marked noreturn so that callers can go on using a value right after its check, without an else
// branch.
[[noreturn]] void refuseRequest(const QString& message) {
    throw platform::UserError(message);
}

// Returns the id of an app that exists in the engine's database. Both handlers call it first, so
// no setting is read or written under an unknown app.
qint64 requestApp(EngineTestModel& model, const Json& body) {
    const auto app = body.find("app");
    if (app == body.end() || !app->is_number_integer())
        refuseRequest(QStringLiteral("\"app\" must be a whole number."));
    const qint64 id = app->get<qint64>();
    if (model.engine().db().select(QStringLiteral("SELECT id FROM apps WHERE id = ?"), {id}).isEmpty())
        refuseRequest(QStringLiteral("There is no app with id %1.").arg(id));
    return id;
}

// Absent, not text and empty all give the same refusal, so the returned text has at least one
// character.
QString requestText(const Json& body, const char* key) {
    const auto value = body.find(key);
    if (value == body.end() || !value->is_string() || value->get<std::string>().empty())
        refuseRequest(QStringLiteral("\"%1\" must be a text.").arg(QLatin1StringView(key)));
    return platform::toQString(value->get<std::string>());
}

// A whole number in [least, most], or none when absent.
std::optional<qint64> requestCount(const Json& body, const char* key, qint64 least, qint64 most) {
    // Null counts as absent. Both bounds are allowed: with 1 to 200, 200 passes and 0 is refused.
    const auto value = body.find(key);
    if (value == body.end() || value->is_null())
        return std::nullopt;
    // The type is tested before the value is read; the order of these conditions matters.
    if (!value->is_number_integer() || value->get<qint64>() < least || value->get<qint64>() > most)
        refuseRequest(QStringLiteral("\"%1\" must be a whole number from %2 to %3.")
                          .arg(QLatin1StringView(key))
                          .arg(least)
                          .arg(most));
    return value->get<qint64>();
}

// Falls back when the setting is missing or does not parse. The shape of what was parsed is left
// to the caller.
Json storedJson(harlune::Db& db, const QString& key, Json fallback) {
    const std::optional<QString> stored = db.getSetting(key);
    if (!stored)
        return fallback;
    std::optional<Json> parsed = platform::parseJson(*stored);
    return parsed ? std::move(*parsed) : fallback;
}

void storeJson(harlune::Db& db, const QString& key, const Json& value) {
    db.setSetting(key, platform::dumpJsonQ(value));
}

// Used both for an app with nothing saved and for a save that leaves the chairs out.
constexpr qint64 kDefaultChairs = 4;

} // namespace

// Viewing writes nothing and answers the stored set-up or the defaults. The body is taken by value
// so that it lives in the coroutine's frame.
QCoro::Task<Json> serveTableSetup(EngineTestModel* model, Json body) {
    const qint64 app = requestApp(*model, body);
    const QString action = requestText(body, "action");
    harlune::Db& db = model->engine().db();
    const QString key = QStringLiteral("remote.tables.%1").arg(app);
    Json setup = storedJson(db, key, Json{{"table_count", 0}, {"chairs_per_table", kDefaultChairs}});
    if (action == QLatin1String("save")) {
        const std::optional<qint64> count = requestCount(body, "table_count", 1, 200);
        if (!count)
            refuseRequest(QStringLiteral("\"table_count\" is needed to save the tables."));
        const std::optional<qint64> chairs = requestCount(body, "chairs_per_table", 1, 40);
        // Replaces the whole set-up instead of merging: saving 12 tables without chairs stores 12
        // and 4, even if 6 chairs were stored before.
        setup = Json{{"table_count", *count}, {"chairs_per_table", chairs.value_or(kDefaultChairs)}};
        storeJson(db, key, setup);
    } else if (action != QLatin1String("view")) {
        refuseRequest(QStringLiteral("\"action\" must be \"view\" or \"save\"."));
    }
    co_return setup;
}

// Photos are identified by the hash the client sends. Every action but "list" needs it, so a
// request without one is refused for that before its action is looked at.
QCoro::Task<Json> serveMenuPhotos(EngineTestModel* model, Json body) {
    const qint64 app = requestApp(*model, body);
    const QString action = requestText(body, "action");
    harlune::Db& db = model->engine().db();
    const QString key = QStringLiteral("remote.menuPhotos.%1").arg(app);
    Json photos = storedJson(db, key, Json::array());
    // The search and push_back below need a list, so any other stored value is treated as empty.
    if (!photos.is_array())
        photos = Json::array();
    if (action == QLatin1String("list"))
        co_return photos;
    const std::string hash = requestText(body, "hash").toStdString();
    auto found = std::find_if(photos.begin(), photos.end(), [&hash](const Json& photo) {
        // An entry without a hash reads as empty text, which cannot match because requestText
        // refuses an empty one.
        return photo.value("hash", std::string()) == hash;
    });
    // A photo that is not stored is answered with null, not refused.
    if (action == QLatin1String("find"))
        co_return found == photos.end() ? Json() : *found;
    if (action == QLatin1String("keep")) {
        // Name and picture are checked while this is built, so a refusal leaves the stored list
        // untouched.
        Json photo = {{"hash", hash},
                      {"name", requestText(body, "name").toStdString()},
                      {"base64", requestText(body, "base64").toStdString()},
                      {"read_status", "unread"},
                      {"dishes", Json::array()},
                      {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()}};
        // Keeping a known hash replaces the entry in its place, which resets it to unread, with no
        // dishes and a new time.
        if (found != photos.end())
            *found = photo;
        else
            photos.push_back(photo);
        storeJson(db, key, photos);
        co_return photo;
    }
    if (action == QLatin1String("delete")) {
        // Noted before erase, which invalidates the iterator.
        const bool had = found != photos.end();
        if (had)
            photos.erase(found);
        storeJson(db, key, photos);
        co_return Json{{"deleted", had}};
    }
    if (action != QLatin1String("read"))
        refuseRequest(QStringLiteral("Unknown action."));
    if (found == photos.end())
        refuseRequest(QStringLiteral("That photo isn’t stored."));
    // Copied out before the wait, as `found` points into a list that is replaced afterwards.
    QStringList pictures{platform::toQString(found->value("base64", std::string()))};
    std::vector<Json> dishes;
    // Holds the message so that the failed state can be stored before the request is refused.
    // Other exceptions leave the stored entry as it was.
    std::optional<QString> failure;
    try {
        auto reading = model->apps().readMenu(1, pictures, QString(), 1);
        dishes = co_await std::move(reading);
    } catch (const platform::UserError& error) {
        failure = error.message();
    }
    // The list may have changed while the photo was read.
    photos = storedJson(db, key, Json::array());
    // Works on the list as it is now, so photos kept during the reading survive. If this one was
    // deleted meanwhile, nothing is marked, yet the dishes are still answered.
    for (Json& photo : photos) {
        if (photo.value("hash", std::string()) != hash)
            continue;
        // A failed reading also clears dishes found by an earlier one.
        photo["read_status"] = failure ? "failed" : "read";
        photo["dishes"] = failure ? Json::array() : Json(dishes);
    }
    // Must come before the refusal, which throws and would lose the "failed" mark.
    storeJson(db, key, photos);
    if (failure)
        refuseRequest(*failure);
    co_return Json(dishes);
}

} // namespace cloud_standin
