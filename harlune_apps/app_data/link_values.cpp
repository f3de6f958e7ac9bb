#include "harlune_apps/app_data/link_values.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/field_types.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_apps/app_data/record_search.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/text/fold_text.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace harlune {

namespace {

// The most candidates a label can be matched among; records beyond them are reached only by id.
constexpr qint64 kCandidates = 500;
// The most labels a refusal lists.
constexpr int kListed = 30;

const QString& spaceClass() {
    static const QString space = QString::fromLatin1(platform::ecma::kSpaceClass);
    return space;
}

// Folded, every run of white space one blank, trimmed.
QString norm(const QString& text) {
    static const QRegularExpression spaces(spaceClass() + u'+');
    return platform::ecma::trim(foldText(text).replace(spaces, QStringLiteral(" ")));
}

// Without a leading "table", "no.", "number" or "#" (the texts are already folded to lower case).
QString bare(const QString& text) {
    static const QRegularExpression lead(QStringLiteral("^(table|no\\.?|number|#)") + spaceClass() + u'*');
    return QString(text).remove(lead);
}

// A value as plain text; a number with no fraction as a whole number (7.0 gives "7").
QString plainText(const Json& value) {
    if (value.is_number_float())
        if (const auto whole = integerValue(value))
            return QString::number(*whole);
    return recordText(value);
}

QString plainLabel(const Json& record, const std::string& labelField) {
    return plainText(platform::fields::member(record, labelField.c_str()));
}

QString label(const Json& record, const std::string& labelField) {
    return norm(plainLabel(record, labelField));
}

qint64 idOf(const Json& record) {
    return recordIdOf(record).value_or(0);
}

[[noreturn]] void notFound(const FieldSpec& field, const TableSpec& target, const QString& given,
                           const std::vector<Json>& candidates, bool manager) {
    const QString name = platform::toQString(field.label);
    // A visitor learns nothing of a table they may not see, not even that it has records.
    if (!manager && !target.access.see)
        throw AppDataError(name + QStringLiteral(": that choice wasn’t found. Please choose again."));
    const std::string labelField = SpecQueries::labelField(target);
    QStringList choices;
    for (std::size_t i = 0; i < candidates.size() && i < std::size_t(kListed); ++i)
        choices << plainLabel(candidates[i], labelField);
    // Concatenated, never QString::arg: the given text may hold "%1".
    throw AppDataError(name + QStringLiteral(": \"") + given + QStringLiteral("\" was not found in ") +
                       platform::toQString(target.title).toLower() + QStringLiteral(". Choose one of: ") +
                       choices.join(QStringLiteral(", ")) + u'.');
}

QSet<QString> soundKeys(const QSet<QString>& words) {
    QSet<QString> keys;
    for (const QString& word : words)
        if (QString key = soundKey(word); key.size() >= 2)
            keys.insert(std::move(key));
    return keys;
}

} // namespace

QCoro::Task<qint64> LinkValues::linkId(FieldSpec field, Json value, bool ids, bool manager) {
    const QString targetId = platform::toQString(field.link.value_or(std::string()));
    const TableSpec& target = _data.tableOf(targetId);
    const QString text = platform::ecma::trim(stripInvisible(plainText(value)));

    std::optional<qint64> number = integerValue(value);
    if (!number)
        number = platform::fields::parseInteger(text);
    const bool byId = ids && value.is_number();

    // An id only counts where the reader may see the table: a visitor must not pick hidden records by id.
    if (byId && number && (manager || target.access.see)) {
        const std::optional<Json> found = co_await _data.row(targetId, *number, true);
        if (found)
            co_return *number;
    }

    const AppData::RowsOptions all{.limit = kCandidates, .manager = true};
    const std::vector<Json> candidates = co_await _data.rows(targetId, all);
    if (byId)
        notFound(field, target, text, candidates, manager);
    const QString q = norm(text);
    if (q.isEmpty())
        notFound(field, target, text, candidates, manager);

    const std::string labelField = SpecQueries::labelField(target);
    std::vector<QString> labels;
    labels.reserve(candidates.size());
    for (const Json& candidate : candidates)
        labels.push_back(label(candidate, labelField));

    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (labels[i] == q)
            co_return idOf(candidates[i]);
    if (const QString bareQ = bare(q); !bareQ.isEmpty())
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (bare(labels[i]) == bareQ)
                co_return idOf(candidates[i]);

    if (number)
        for (const Json& candidate : candidates)
            if (idOf(candidate) == *number)
                co_return *number;
    // A number that names no label is no loose match for anything.
    static const QRegularExpression numeric(
        QStringLiteral("^[#%1]*[0-9][0-9.,%1]*\\z").arg(spaceClass().mid(1).chopped(1)));
    if (numeric.match(q).hasMatch())
        notFound(field, target, text, candidates, manager);

    std::vector<std::size_t> hits;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (labels[i].contains(q))
            hits.push_back(i);
    if (hits.size() == 1)
        co_return idOf(candidates[hits.front()]);
    std::map<qint64, QString> byLabel;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        byLabel.emplace(idOf(candidates[i]), labels[i]);
    if (const std::optional<qint64> best = bestLabelMatch(q, byLabel))
        co_return *best;
    if (hits.empty())
        notFound(field, target, text, candidates, manager);
    co_return idOf(candidates[hits.front()]);
}

std::optional<qint64> LinkValues::bestLabelMatch(const QString& text,
                                                 const std::map<qint64, QString>& labels) {
    const QSet<QString> query = RecordSearch::searchWords(text);
    if (query.isEmpty())
        return std::nullopt;

    struct Scored {
        qint64 id = 0;
        double score = 0;
        QSet<QString> words{};
    };
    std::vector<Scored> scored;
    scored.reserve(labels.size());
    const double q = double(query.size());
    for (const auto& [id, labelText] : labels) {
        QSet<QString> words = RecordSearch::searchWords(labelText);
        const double l = double(words.size());
        const double a = double(QSet<QString>(words).intersect(query).size());
        const double score = l == 0 || a == 0 ? 0 : a / std::min(q, l) + 0.5 * a / q - 0.2 * (l - a) / l;
        scored.push_back({id, score, std::move(words)});
    }
    std::vector<const Scored*> order;
    for (const Scored& entry : scored)
        order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(),
                     [](const Scored* x, const Scored* y) { return x->score > y->score; });
    if (!order.empty() && order[0]->score >= 0.5 &&
        (order.size() == 1 || order[0]->score - order[1]->score >= 0.05))
        return order[0]->id;

    // No clear word match: a label all of whose sound keys the text has, when only one label is such.
    const QSet<QString> heard = soundKeys(query);
    std::optional<qint64> only;
    int count = 0;
    for (const Scored& entry : scored) {
        const QSet<QString> keys = soundKeys(entry.words);
        if (keys.isEmpty() || !heard.contains(keys))
            continue;
        only = entry.id;
        ++count;
    }
    if (count == 1)
        return only;
    return std::nullopt;
}

} // namespace harlune
