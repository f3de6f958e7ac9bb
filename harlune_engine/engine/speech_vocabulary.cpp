/*
 * Gathers the names, places and items a call is likely to mention into one comma-separated text
 * for speech recognition. sttVocabulary is the guarded way in: it hands over to vocabulary and
 * turns a failure into an empty text. An agent whose role names no app gets only the known names;
 * otherwise the app's own words come first and known names fill the remaining room. Order matters
 * throughout, because the limits cut from the end.
 */
#include "harlune_engine/engine/speech_vocabulary.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/caller/ecma_pattern.h"
#include "harlune_engine/engine/agents.h"
#include "harlune_model/apps/spec_queries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace harlune {

Q_LOGGING_CATEGORY(lcVocabulary, "harlune.engine.vocabulary")

namespace {

const QString kJoin = QStringLiteral(", ");

// Adds a word once, keeping the order of first sight.
void addOnce(QStringList& words, const QString& word) {
    if (!word.isEmpty() && !words.contains(word))
        words.append(word);
}

// A person's name as the MCP snapshots write it: first and last name, else one of the whole-name keys.
QString snapshotName(const Json& person) {
    QStringList parts;
    // A null part counts as absent: "Ann" with a null last name gives "Ann". The whole-name keys
    // below are tried in turn only while the name is still empty.
    for (const char* key : {"firstName", "lastName"}) {
        const auto found = person.find(key);
        if (found != person.end() && !found->is_null())
            parts.append(platform::stringOf(*found));
    }
    QString name = parts.join(u' ');
    for (const char* key : {"name", "displayName", "fullName"}) {
        if (!name.isEmpty())
            break;
        const auto found = person.find(key);
        if (found != person.end() && !found->is_null())
            name = platform::stringOf(*found);
    }
    return name;
}

} // namespace

SpeechVocabulary::SpeechVocabulary(VocabularySources sources)
    : _sources(std::move(sources)) {}

Db& SpeechVocabulary::db() const {
    // The database is asked for on each use instead of being kept, so this object can be made
    // before the database is open.
    Db* db = _sources.db ? _sources.db() : nullptr;
    if (!db)
        throw std::logic_error("The speech vocabulary was asked for before the database was open.");
    return *db;
}

QStringList SpeechVocabulary::knownNames() {
    // Letters of any script, spaces, full stops, hyphens and both apostrophes pass, so "O'Brien"
    // is kept, while "Desk 2" or an email address is dropped.
    static const QRegularExpression personName =
        compileEcma(QStringLiteral("^[\\p{L} .\\-’']+$"), {.unicode = true});
    QStringList names;
    const auto add = [&](const QString& text) {
        const QString name = text.trimmed();
        if (name.size() >= 2 && name.size() <= 40 && personName.match(name).hasMatch())
            addOnce(names, name);
    };
    // The user's own name goes in first, then the tables, then the snapshots, so the limit at the
    // end drops snapshot names before the others.
    if (_sources.userName)
        add(_sources.userName().value_or(QString()));
    Db& database = db();
    for (const char* table : {"users", "agents", "contacts"}) {
        for (const DbRow& row :
             database.query(QString::fromLatin1(table), DbQuery{.orderBy = QStringLiteral("id")}))
            add(row.text(QStringLiteral("name")));
    }

    // The snapshots are looked for in the "mcp" folder beside the database file.
    const QDir mcp(QFileInfo(database.path()).absoluteDir().filePath(QStringLiteral("mcp")));
    if (mcp.exists()) {
        // In name order, so the same snapshots always give the same names.
        QStringList paths;
        for (QDirIterator files(mcp.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
            paths.append(files.next());
        paths.sort();
        for (const QString& path : paths) {
            // The match uses the path inside the folder, since a parent such as /home/user would
            // otherwise make every file qualify. Subfolder names count as well as file names.
            const QString inside = mcp.relativeFilePath(path);
            if (!inside.contains(QLatin1String("user")) && !inside.contains(QLatin1String("contact")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            while (!file.atEnd()) {
                const QByteArray line = file.readLine();
                // Each line is read as a JSON object of its own. Other lines, and an object spread
                // over several lines, give no name.
                if (!line.startsWith('{'))
                    continue;
                const std::optional<Json> person = platform::parseJson(line.trimmed());
                if (person && person->is_object())
                    add(snapshotName(*person));
            }
        }
    }
    return names.mid(0, maxKnownNames);
}

QCoro::Task<QStringList> SpeechVocabulary::postcodeAreas(VocabularyApp app) {
    // Captures the part before the final digit and two letters: "sw1a 1aa" gives "sw1a", and
    // "M11AE" without a space gives "M1". An incomplete postcode such as "SW1A" does not match.
    static const QRegularExpression fullPostcode = compileEcma(
        QStringLiteral("^\\s*([A-Z]{1,2}\\d[A-Z\\d]?)\\s*\\d[A-Z]{2}\\s*$"), {.ignoreCase = true});
    const FieldSpec* field = app.ordersTable ? SpecQueries::postcodeField(*app.ordersTable) : nullptr;
    if (!field || !app.orderRows)
        co_return QStringList();
    const std::string key = field->id;
    QList<Json> rows;
    bool failed = false;
    // Caught here and not left to sttVocabulary, so unreadable orders cost only the areas and not
    // the whole vocabulary.
    try {
        rows = co_await app.orderRows();
    } catch (const std::exception& error) {
        qCInfo(lcVocabulary) << "The orders for the postcode areas could not be read:" << error.what();
        failed = true;
    }
    if (failed)
        co_return QStringList();

    // Turned round so that the row limit keeps the orders that orderRows gave last.
    std::reverse(rows.begin(), rows.end());
    QStringList areas;
    QList<int> counts;
    for (const Json& row : rows.mid(0, postcodeRows)) {
        if (!row.is_object() || !row.contains(key))
            continue;
        const QRegularExpressionMatch match = fullPostcode.match(platform::stringOf(row.at(key)));
        if (!match.hasMatch())
            continue;
        const QString area = match.captured(1).toUpper();
        // areas and counts run in parallel: the same index must mean the same area in both, so
        // they grow together.
        const qsizetype at = areas.indexOf(area);
        if (at < 0) {
            areas.append(area);
            counts.append(1);
        } else {
            ++counts[at];
        }
    }
    // Sorting indexes leaves the two lists aligned. Counts of 1, 3, 1 for M1, SW1A, LS2 give the
    // order 1, 0, 2, so SW1A leads; the stable sort keeps equal counts in order of first sight,
    // here the later orders first.
    QList<qsizetype> order(areas.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return counts[a] > counts[b]; });
    QStringList top;
    for (qsizetype index : order.mid(0, maxPostcodeAreas))
        top.append(areas[index]);
    co_return top;
}

QCoro::Task<QString> SpeechVocabulary::sttVocabulary(std::optional<DbRow> agent) {
    QString text;
    try {
        text = co_await vocabulary(std::move(agent));
    } catch (const std::exception& error) {
        qCWarning(lcVocabulary) << "The speech vocabulary could not be read; the call starts without it:"
                                << error.what();
        text.clear();
    }
    co_return text;
}

QCoro::Task<QString> SpeechVocabulary::vocabulary(std::optional<DbRow> agent) {
    const QStringList known = knownNames();
    // The first part of the role is dropped and the rest joined again, so an app name that itself
    // contains the separator stays whole. A role without a separator leaves an empty app name.
    QStringList roleParts =
        agent ? agent->text(QStringLiteral("role")).split(Agents::kAppSeparator) : QStringList();
    if (!roleParts.isEmpty())
        roleParts.removeFirst();
    const QString appName = roleParts.join(Agents::kAppSeparator);
    if (appName.isEmpty())
        co_return known.join(kJoin);

    // A non-empty app name can only come from an agent, so agent is set from here on.
    QStringList words{appName};
    addOnce(words, agent->text(QStringLiteral("name")));
    for (const DbRow& row : db().query(QStringLiteral("agents"), DbQuery{.orderBy = QStringLiteral("id")})) {
        // Including the separator in the comparison keeps an app called "Shop" from taking in the
        // agents of "PetShop".
        if (row.text(QStringLiteral("role")).endsWith(Agents::kAppSeparator + appName))
            addOnce(words, row.text(QStringLiteral("name")));
    }
    if (_sources.appOf) {
        const std::optional<VocabularyApp> app = co_await _sources.appOf(*agent);
        if (app) {
            const QStringList areas = co_await postcodeAreas(*app);
            for (const QString& area : areas)
                addOnce(words, area);
            if (app->itemWords) {
                // A failure here is not caught locally, so it empties the whole vocabulary through
                // sttVocabulary.
                const QStringList items = co_await app->itemWords();
                for (const QString& item : items)
                    addOnce(words, item);
            }
        }
    }

    // The app's words all go in whatever their length; only the known names are held to maxLength.
    QString text = words.join(kJoin);
    for (const QString& name : known) {
        if (words.contains(name))
            continue;
        // Tested before a name is added, so the last one may take the text past maxLength, but no
        // name is cut in half.
        if (text.size() > maxLength)
            break;
        text += kJoin + name;
    }
    co_return text;
}

} // namespace harlune
