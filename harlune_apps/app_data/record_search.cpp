/*
 * Compares people's words and stored rows by reducing both to word sets, name tokens or field
 * texts. Search text and records pass through the same searchWords, so a change to its word rules
 * moves both sides together. Naming a resource works on tokens and their positions instead,
 * because there the order of the caller's words decides. The repeat search picks the fields to
 * compare, reads the recent rows and lets stillOpen pass over those already closed. The three
 * coroutines read through AppData and keep nothing between calls; the other methods are static and
 * work on their arguments alone.
 */
#include "harlune_apps/app_data/record_search.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/record_numbers.h"
#include "harlune_model/apps/spec_queries.h"
#include "harlune_model/apps/spec_text.h"
#include "harlune_model/text/fold_text.h"
#include "platform/async/clock.h"
#include "platform/json/json_fields.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace harlune {

namespace {

using platform::fields::member;

// Only the records of the last half hour can be repeated by a new one.
constexpr qint64 repeatWindowMs = 30 * 60 * 1000;
// Caps the reads of matchRecord and changedSince; findDuplicate bounds its read by repeatWindowMs
// instead.
constexpr qint64 readLimit = 500;

// The first pass of searchRecords needs every query word in a record, so a filler word left in
// would make it fail: "a box of pasta" comes down to "pasta".
const QSet<QString>& stopWords() {
    static const QSet<QString> words{
        QStringLiteral("the"),      QStringLiteral("a"),       QStringLiteral("an"),
        QStringLiteral("of"),       QStringLiteral("and"),     QStringLiteral("with"),
        QStringLiteral("for"),      QStringLiteral("my"),      QStringLiteral("please"),
        QStringLiteral("some"),     QStringLiteral("box"),     QStringLiteral("boxes"),
        QStringLiteral("bottle"),   QStringLiteral("bottles"), QStringLiteral("x"),
        QStringLiteral("pack"),     QStringLiteral("one"),     QStringLiteral("order"),
        QStringLiteral("standard"), QStringLiteral("normal"),  QStringLiteral("regular"),
        QStringLiteral("just")};
    return words;
}

const QHash<QString, QString>& numberWords() {
    static const QHash<QString, QString> words{
        {QStringLiteral("one"), QStringLiteral("1")},     {QStringLiteral("two"), QStringLiteral("2")},
        {QStringLiteral("three"), QStringLiteral("3")},   {QStringLiteral("four"), QStringLiteral("4")},
        {QStringLiteral("five"), QStringLiteral("5")},    {QStringLiteral("six"), QStringLiteral("6")},
        {QStringLiteral("seven"), QStringLiteral("7")},   {QStringLiteral("eight"), QStringLiteral("8")},
        {QStringLiteral("nine"), QStringLiteral("9")},    {QStringLiteral("ten"), QStringLiteral("10")},
        {QStringLiteral("twelve"), QStringLiteral("12")}, {QStringLiteral("dozen"), QStringLiteral("12")},
        {QStringLiteral("half"), QStringLiteral("6")}};
    return words;
}

// Words that say who a person is, not which one.
const QSet<QString>& titleWords() {
    static const QSet<QString> words{QStringLiteral("dr"),   QStringLiteral("doctor"), QStringLiteral("mr"),
                                     QStringLiteral("mrs"),  QStringLiteral("ms"),     QStringLiteral("miss"),
                                     QStringLiteral("prof"), QStringLiteral("the")};
    return words;
}

// The pieces of a folded text between runs of characters other than a to z and 0 to 9.
QStringList plainWords(const QString& folded) {
    static const QRegularExpression gap(QStringLiteral("[^a-z0-9]+"));
    return folded.split(gap, Qt::SkipEmptyParts);
}

bool allDigits(const QString& word) {
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A word character as the patterns' \b sees it: ASCII letters, digits and "_".
bool isWordChar(QChar c) {
    // QChar's own letter test takes in letters beyond ASCII and would disagree with the \b used in
    // negatedBefore.
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// Where the token stands as a whole word in the text, in order.
QList<qsizetype> wordPlaces(const QString& text, const QString& token) {
    QList<qsizetype> places;
    // Each search starts one character after the last hit, and a hit inside a longer word is
    // dropped: "ann" in "joanne, ann" is seen at 2 and 8, and only 8 is kept.
    for (qsizetype at = text.indexOf(token); at >= 0; at = text.indexOf(token, at + 1)) {
        const qsizetype end = at + token.size();
        if ((at == 0 || !isWordChar(text[at - 1])) && (end == text.size() || !isWordChar(text[end])))
            places << at;
    }
    return places;
}

// The text before a name that makes it not the one wanted: "not", "instead of", or the speaker's own name.
bool negatedBefore(const QString& before) {
    // "\s" and "." as the system's patterns read them: Unicode spaces too, and any character but a line end.
    static const QRegularExpression negation = [] {
        const QString space = QStringLiteral(
            "[\\s\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}\\x{feff}]");
        return QRegularExpression(
            QStringLiteral("\\b(not|than|instead of|this is|i[^\\n\\r\\x{2028}\\x{2029}]?m|i am|name is)%1+"
                           "(dr\\.?%1+|doctor%1+)?\\z")
                .arg(space));
    }();
    // The pattern is tied to the end of the text, so a negation counts only right before the name,
    // with at most "dr" or "doctor" between: "not dr " negates, "not ann or " does not.
    return negation.match(before).hasMatch();
}

// A value compared by the repeat search: a missing one reads as the word null.
QString comparedText(const Json& value) {
    // An empty text stays empty, so it does not equal a missing value.
    return value.is_null() ? QStringLiteral("null") : recordText(value).toLower();
}

bool hasKey(const Json& values, const std::string& id) {
    return platform::fields::has(values, id.c_str());
}

// The fields whose equal values make a record a repeat: the ones a customer fills in that tell orders apart.
std::vector<std::string> comparedFields(const TableSpec& table, const Json& values) {
    // Types that are compared even when the field is optional. An optional field of another type
    // is left out, so a difference there alone does not make two orders distinct.
    static const QSet<QString> telling{
        QStringLiteral("phone"),    QStringLiteral("email"), QStringLiteral("date"),  QStringLiteral("time"),
        QStringLiteral("datetime"), QStringLiteral("links"), QStringLiteral("number")};
    std::vector<std::string> ids;
    for (const FieldSpec& field : table.fields) {
        // A field the new values do not carry is not compared, so a stored record may hold more
        // than the new one and still count as repeated.
        if (field.managerOnly || field.type == "link" || field.type == "longtext" ||
            !hasKey(values, field.id))
            continue;
        if (field.required || telling.contains(platform::toQString(field.type)))
            ids.push_back(field.id);
    }
    return ids;
}

std::optional<Json> objectIn(const DbRow& row) {
    // Text that does not parse and JSON that is no object both give none, and the callers skip
    // such a row instead of failing the whole read.
    std::optional<Json> data = platform::parseJson(row.text(QStringLiteral("data")));
    if (data && data->is_object())
        return data;
    return std::nullopt;
}

bool matchesAll(const QSet<QString>& query, const QSet<QString>& words) {
    // Prefixes count both ways: "marg" finds "margherita", and a record's "lemon" answers
    // "lemonade". The floor of four characters keeps a record's "1" from answering "12". An empty
    // query matches every record.
    return std::all_of(query.begin(), query.end(), [&](const QString& word) {
        return std::any_of(words.begin(), words.end(), [&](const QString& w) {
            return w.startsWith(word) || (word.startsWith(w) && w.size() >= 4);
        });
    });
}

} // namespace

QSet<QString> RecordSearch::searchWords(const QString& text) {
    QString folded = foldText(text);
    // Apostrophes go before the split, so "o'brien" stays one word, "obrien", and not "o" and
    // "brien".
    folded.remove(u'\u2019').remove(u'\'');
    folded.replace(u'&', QStringLiteral(" and "));
    QSet<QString> words;
    for (QString word : plainWords(folded)) {
        // The stop test sees the word before its plural "s" is cut, so a plural is dropped only
        // when it is listed itself, as "boxes" is.
        if (stopWords().contains(word))
            continue;
        word = numberWords().value(word, word);
        // Short words and those in "ss" keep their ending: "gas" and "glass" stay whole. The
        // result need not be a real singular, since both sides are cut alike: "fries" is "frie" in
        // the query and in the record.
        if (word.size() >= 4 && word.endsWith(u's') && !word.endsWith(QStringLiteral("ss")))
            word.chop(1);
        words.insert(word);
    }
    return words;
}

QSet<QString> RecordSearch::recordWords(const Json& record) {
    if (!record.is_object())
        return {};
    QStringList texts;
    for (const auto& item : record.items())
        texts << recordText(item.value());
    // The space keeps the last word of one value from running into the first word of the next.
    // Lists and objects arrive as JSON text, so their inner keys become words too.
    return searchWords(texts.join(u' '));
}

std::vector<Json> RecordSearch::searchRecords(std::vector<Json> records, const QString& search) {
    const QString text = platform::fields::trimmed(search).toLower();
    if (text.isEmpty())
        return records;
    // A text made only of stop words gives an empty query, which every record then matches.
    const QSet<QString> query = searchWords(text);
    std::vector<QSet<QString>> words;
    words.reserve(records.size());
    for (const Json& record : records)
        words.push_back(recordWords(record));

    std::vector<Json> found;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (matchesAll(query, words[i]))
            found.push_back(records[i]);
    // With a single word a second pass could add nothing, because an exact hit would already have
    // passed the prefix test.
    if (!found.empty() || query.size() < 2)
        return found;
    // No record has every word: offer those that have one of them exactly.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (query.intersects(words[i]))
            found.push_back(records[i]);
    return found;
}

QCoro::Task<std::optional<QString>> RecordSearch::matchRecord(BookingShape shape, QString words) {
    // Resources with seats take many bookings at once: the caller's words need not pick one.
    if (shape.seatsField || platform::fields::trimmed(words).isEmpty())
        co_return std::nullopt;
    const QString table = platform::toQString(shape.resourceTable.id);
    const AppData::RowsOptions options{.limit = readLimit, .manager = true};
    const std::vector<Json> records = co_await _data.rows(table, options);
    const std::string labelId = SpecQueries::labelField(shape.resourceTable);

    QStringList labels;
    std::vector<QStringList> tokens;
    QHash<QString, int> count;
    for (const Json& record : records) {
        const QString label = recordText(at(record, labelId.c_str()));
        QStringList kept;
        // Numbers, titles and pieces of one or two characters are too common in speech to name a
        // resource: "Dr Ann Jones" keeps "ann" and "jones", "Room 101" only "room".
        for (const QString& token : plainWords(foldText(label)))
            if (token.size() > 2 && !titleWords().contains(token) && !allDigits(token))
                kept << token;
        // Counts labels, not occurrences: through the set, "Jones & Jones" adds one to "jones" and
        // the name still belongs to a single resource.
        for (const QString& token : QSet<QString>(kept.begin(), kept.end()))
            ++count[token];
        labels << label;
        tokens.push_back(kept);
    }

    const QString text = foldText(words);
    // Starts below zero so that a name at the very beginning of the text, place 0, can win.
    qsizetype best = -1;
    std::optional<QString> result;
    for (qsizetype i = 0; i < labels.size(); ++i)
        for (const QString& token : tokens[std::size_t(i)]) {
            // A token that two resources share names neither of them.
            if (count.value(token) != 1)
                continue;
            // The furthest place wins over all resources, whatever their order. In "not ann, tom
            // please", "ann" at 4 is negated and "tom" at 9 gives the result; in "ann, no, tom"
            // the later "tom" replaces "ann".
            for (const qsizetype place : wordPlaces(text, token))
                if (place > best && !negatedBefore(text.left(place))) {
                    best = place;
                    result = labels[i];
                }
        }
    co_return result;
}

QCoro::Task<std::optional<qint64>> RecordSearch::findDuplicate(QString table, Json values) {
    const TableSpec& spec = _data.tableOf(table);
    const std::vector<std::string> compared = comparedFields(spec, values);
    // A single equal value, such as the same date, is too little to call two orders the same.
    if (compared.size() < 2)
        co_return std::nullopt;
    // Without the phone number two customers' like orders would pass for one.
    bool hasPhone = false;
    bool phoneCompared = false;
    for (const FieldSpec& field : spec.fields)
        if (field.type == "phone") {
            hasPhone = true;
            // With several phone fields it is enough that one of them is compared.
            phoneCompared =
                phoneCompared || std::find(compared.begin(), compared.end(), field.id) != compared.end();
        }
    if (hasPhone && !phoneCompared)
        co_return std::nullopt;

    // Read by creation time, not a capped list: the newest records are the ones a repeat would match.
    const qint64 since = _data.clock().nowMs() - repeatWindowMs;
    RowFilter recent = RowMatch{.value = RowValue{.column = RowColumn::createdAt},
                                .comparison = RowComparison::atLeast,
                                .operand = QVariant(since)};
    RowQuery query{.table = table, .filter = std::move(recent), .order = RowOrder::id};
    LiveRows live = _data.liveRows();
    const QList<DbRow> found = co_await live.query(_data.appId(), std::move(query));
    for (const DbRow& row : found) {
        const std::optional<Json> stored = objectIn(row);
        if (!stored)
            continue;
        // Equal fields are not enough: the repeat must also come from the same customer and the
        // same sender.
        if (member(*stored, "_customer") != member(values, "_customer") ||
            member(*stored, "_sender") != member(values, "_sender"))
            continue;
        // An order placed again after the first was cancelled is a new one, not a repeat.
        if (!stillOpen(spec, *stored))
            continue;
        const bool same = std::all_of(compared.begin(), compared.end(), [&](const std::string& id) {
            return comparedText(member(*stored, id.c_str())) == comparedText(member(values, id.c_str()));
        });
        if (same)
            co_return row.integer(QStringLiteral("id"));
    }
    co_return std::nullopt;
}

bool RecordSearch::stillOpen(const TableSpec& table, const Json& data) {
    // "." as the system's patterns read it: any character but a line end.
    static const QRegularExpression closed(
        QStringLiteral("cancel|declin|reject|refund|no[^\\n\\r\\x{2028}\\x{2029}]?show"),
        QRegularExpression::CaseInsensitiveOption);
    // The words are looked for anywhere in the status, in either case, so "Cancelled by guest" and
    // "No-show" both close the record. A table without a status field is judged by the two states
    // below alone.
    if (const FieldSpec* status = SpecQueries::statusField(table))
        if (closed.match(recordText(member(data, status->id.c_str()))).hasMatch())
            return false;
    const Json& acceptMap = member(data, "_accept");
    const QString accept = acceptMap.is_object() ? recordText(member(acceptMap, "state")) : QString();
    // Either decision closes the record; any other state, or none, leaves it to the payment.
    if (accept == u"declined" || accept == u"accepted")
        return false;
    const Json& payMap = member(data, "_pay");
    const QString pay = payMap.is_object() ? recordText(member(payMap, "state")) : QString();
    static const QSet<QString> settled{QStringLiteral("released"),      QStringLiteral("refunded"),
                                       QStringLiteral("part_refunded"), QStringLiteral("authorized"),
                                       QStringLiteral("paid"),          QStringLiteral("disputed")};
    if (settled.contains(pay))
        return false;
    // An expired payment closes the record only when it also has an acceptance state; with none,
    // the record stays open.
    return !(pay == u"expired" && !accept.isEmpty());
}

bool RecordSearch::currentBooking(const std::optional<BookingShape>& shape, const QString& today,
                                  const Json& record) {
    if (!shape)
        return true;
    if (BookingShape::cancelled(*shape, record))
        return false;
    // Texts in this form sort as their days do, so plain comparison works: "2030-10-02" is above
    // "2030-09-30". Today itself still counts, and a record without a day gives "", which is below
    // any date.
    return recordText(member(record, shape->dayField.id.c_str())) >= today;
}

QCoro::Task<std::vector<RecordSearch::Change>> RecordSearch::changedSince(QString table, RowFilter filter,
                                                                          qint64 since) {
    const TableSpec& spec = _data.tableOf(table);
    // Strictly greater, so a caller that passes the time of the last change it saw does not get
    // that record again.
    RowFilter changed = RowMatch{.value = RowValue{.column = RowColumn::updatedAt},
                                 .comparison = RowComparison::greater,
                                 .operand = QVariant(since)};
    RowFilter both = RowAnd{.filters = {std::move(filter), std::move(changed)}};
    // With the newest first, the limit cuts off the oldest changes when there are more.
    RowQuery query{
        .table = table, .filter = std::move(both), .order = RowOrder::updatedDescending, .limit = readLimit};
    LiveRows live = _data.liveRows();
    const QList<DbRow> found = co_await live.query(_data.appId(), std::move(query));
    std::vector<Change> changes;
    changes.reserve(std::size_t(found.size()));
    for (const DbRow& row : found) {
        // Unreadable rows are left out after the limit was applied, so the result can be shorter
        // than the rows read.
        if (!objectIn(row))
            continue;
        changes.push_back(
            Change{.record = _data.recordView(spec, row, true),
                   .updatedAt = QDateTime::fromMSecsSinceEpoch(row.integer(QStringLiteral("updated_at")))});
    }
    co_return changes;
}

} // namespace harlune
