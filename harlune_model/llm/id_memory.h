#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace harlune {

// Every id seen during one run of the tool loop, in the conversation and in tool results, so that an id
// the model invents can be told from one it was shown. It only grows.
class IdMemory {
public:
    explicit IdMemory(const QStringList& knownIds = {});

    // Adds the string value of every JSON key id, _id or lowerCamelId (customerId) found in the text.
    void remember(const QString& text);

    // True when an unseen id must be refused: always when a list tool could find the real one; otherwise
    // only when its shape differs from the 24-hex or UUID ids seen so far (with at least 3 ids seen).
    bool isSuspect(const QString& value, bool lookupAvailable) const;

    // Every id seen, in the order first seen.
    const QStringList& ids() const { return _order; }
    bool contains(const QString& id) const { return _ids.contains(id); }

private:
    void add(const QString& id);

    QStringList _order;
    QSet<QString> _ids;
    bool _hex24Seen = false;
    bool _uuidSeen = false;
};

} // namespace harlune
