#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace harlune {

class Db;

// What the vocabulary reads of an agent's business app (the apps manager lives above the engine).
struct VocabularyApp {
    // The app's orders table; none when the app has none.
    std::optional<TableSpec> ordersTable;
    // The orders table's rows as the manager sees them, oldest first.
    std::function<QCoro::Task<QList<Json>>()> orderRows{};
    // The names of what the app sells or books.
    std::function<QCoro::Task<QStringList>()> itemWords{};
};

struct VocabularySources {
    // Looked up on each use, since the engine opens the database during start-up.
    std::function<Db*()> db{};
    // The signed-in local user's name; none while nobody is signed in.
    std::function<std::optional<QString>()> userName{};
    // The app the agent serves; none when it serves none. Empty: no apps.
    std::function<QCoro::Task<std::optional<VocabularyApp>>(DbRow agent)> appOf{};
};

// The words the speech recogniser should expect on a call, so that it writes the business's own names,
// dishes and local postcode areas correctly.
class SpeechVocabulary {
public:
    static constexpr int maxKnownNames = 80;
    // Known names are appended while the text is at most this long.
    static constexpr int maxLength = 700;
    static constexpr int maxPostcodeAreas = 12;
    static constexpr int postcodeRows = 300;

    explicit SpeechVocabulary(VocabularySources sources);

    // The app's words first (app name, its agents, postcode areas, item words), then names of people, joined
    // with ", ". Never fails: a database failure gives "" and a log line, so the call still starts.
    QCoro::Task<QString> sttVocabulary(std::optional<DbRow> agent);
    // Up to 80 names of people the engine knows: the signed-in user, users, agents and contacts, and the
    // people in the MCP snapshots' user and contact files. Throws what the database throws.
    QStringList knownNames();
    // The UK outward codes (such as "SW1A") most frequent in the app's last 300 orders, at most 12; empty
    // without an orders table with a postcode field and on any failure.
    static QCoro::Task<QStringList> postcodeAreas(VocabularyApp app);

private:
    QCoro::Task<QString> vocabulary(std::optional<DbRow> agent);
    Db& db() const;

    VocabularySources _sources;
};

} // namespace harlune
