#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace harlune::ui::editor_access {

// The access keys the agent editor writes; every other key of the stored object is left as it is.
const QStringList& ownedKeys();
// The abilities in the order the editor offers them.
const QStringList& abilityKeys();

// The stored access column as the editor edits it. Empty or null text is an object without limits. Damaged
// access (not a JSON object, or "tools", "skills" or "docs" not a list of numbers) must not turn into full
// access when saved: it is edited as allowing no systems, skills or documents and no abilities.
struct Read {
    Json access = Json::object();
    bool damaged = false;
};
Read read(const Json& column);

// The ids under `key` when it holds a list (numbers cut to whole numbers, other entries skipped); none when
// it holds no list, which for "tools", "skills" and "docs" means everything.
std::optional<QList<qint64>> ids(const Json& access, const QString& key);
// The abilities the access allows: the list when there is one; a missing list gives "message" to the agent
// that answers calls and nothing to others; any other value gives nothing.
QSet<QString> abilities(const Json& access, bool incoming);

// Adds or removes `id` under `key`, keeping the order of the list (an absent key starts empty).
void toggleId(Json& access, const QString& key, qint64 id, bool on);
// Adds or removes an ability; the list is written in the offered order.
void toggleAbility(Json& access, bool incoming, const QString& ability, bool on);
// "Everything" on removes the key; off sets an empty list.
void setEverything(Json& access, const QString& key, bool on);

// What to store: `stored` (the column as it is now) with the editor's keys replaced by those of `edited`;
// keys of `edited` that are null are left out. A damaged `stored` is replaced.
Json merged(const Json& stored, const Json& edited);

} // namespace harlune::ui::editor_access
