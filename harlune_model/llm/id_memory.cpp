/*
 * Collects ids from JSON-like text by pattern rather than by parsing, so ids inside prose or
 * cut-off JSON are found too. Each new id goes through add, which also notes whether it has a
 * 24-hex or UUID shape. isSuspect then judges a value by exact membership first and by those
 * shapes last.
 */
#include "harlune_model/llm/id_memory.h"

#include "platform/text/ecma_text.h"

#include <QRegularExpression>

namespace harlune {
namespace {

const QRegularExpression& idPair() {
    static const QRegularExpression re(
        QStringLiteral("\"(?:id|_id|[a-z][A-Za-z]*Id)\"%1*:%1*\"([^\"]{1,64})\"")
            .arg(QLatin1String(platform::ecma::kSpaceClass)));
    return re;
}

const QRegularExpression& uuid() {
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& hex24() {
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{24}\\z"));
    return re;
}

} // namespace

IdMemory::IdMemory(const QStringList& knownIds) {
    for (const QString& id : knownIds)
        add(id);
}

void IdMemory::add(const QString& id) {
    // The set answers lookups and the list keeps the order, so both must change together; a
    // repeated id keeps its first place.
    if (_ids.contains(id))
        return;
    _ids.insert(id);
    _order << id;
    _hex24Seen = _hex24Seen || hex24().match(id).hasMatch();
    _uuidSeen = _uuidSeen || uuid().match(id).hasMatch();
}

void IdMemory::remember(const QString& text) {
    // The pattern counts characters; the value must be 3 to 64 UTF-16 units, so the bounds are checked
    // here, and a value out of bounds lets the search go on from the next character as the pattern would.
    qsizetype from = 0;
    while (from < text.size()) {
        const QRegularExpressionMatch match = idPair().match(text, from);
        if (!match.hasMatch())
            break;
        const qsizetype length = match.capturedLength(1);
        if (length >= 3 && length <= 64) {
            add(match.captured(1));
            from = match.capturedEnd(0);
        } else {
            from = match.capturedStart(0) + 1;
        }
    }
}

bool IdMemory::isSuspect(const QString& value, bool lookupAvailable) const {
    if (_ids.contains(value))
        return false;
    if (lookupAvailable)
        return true;
    // With fewer than three different ids the shapes are too thin as evidence, so an unseen value
    // is let through.
    if (_ids.size() < 3)
        return false;
    if (_hex24Seen && !hex24().match(value).hasMatch())
        return true;
    if (_uuidSeen && !uuid().match(value).hasMatch())
        return true;
    return false;
}

} // namespace harlune
