/*
 * Collects record ids from JSON-like text and judges whether a later value could be one of them.
 * Ids enter through the constructor or remember, and both go through add, which also notes which
 * id shapes have occurred. isSuspect reads that state without changing it, so its answers depend
 * on what was remembered before.
 */
#include "harlune_model/id_memory.h"

#include "harlune_model/ecma_text.h"

#include <QRegularExpression>

namespace harlune {
namespace {

// The key must be id, _id or a letters-only name ending in Id: "customerId":"c12" yields c12,
// while "customer_id" is passed over.
const QRegularExpression& idPair() {
    static const QRegularExpression re(
        QStringLiteral("\"(?:id|_id|[a-z][A-Za-z]*Id)\"%1*:%1*\"([^\"]{3,64})\"")
            .arg(QLatin1String(ecma::kSpaceClass)));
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

// A known id returns early, so _order holds each id once, by first appearance. The shape flags are
// set and not cleared here.
void IdMemory::add(const QString& id) {
    if (_ids.contains(id))
        return;
    _ids.insert(id);
    _order << id;
    _hex24Seen = _hex24Seen || hex24().match(id).hasMatch();
    _uuidSeen = _uuidSeen || uuid().match(id).hasMatch();
}

void IdMemory::remember(const QString& text) {
    QRegularExpressionMatchIterator it = idPair().globalMatch(text);
    while (it.hasNext())
        add(it.next().captured(1));
}

bool IdMemory::isSuspect(const QString& value, bool lookupAvailable) const {
    if (_ids.contains(value))
        return false;
    if (lookupAvailable)
        return true;
    // With fewer than three known ids there is too little to judge a shape by, so the value
    // passes.
    if (_ids.size() < 3)
        return false;
    if (_hex24Seen && !hex24().match(value).hasMatch())
        return true;
    if (_uuidSeen && !uuid().match(value).hasMatch())
        return true;
    return false;
}

} // namespace harlune
