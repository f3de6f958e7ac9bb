#pragma once

#include "platform/json/json.h"

#include <QAbstractListModel>
#include <QString>

#include <optional>
#include <vector>

namespace harlune::desk {

// One line of the shown conversation.
struct TalkTurn {
    // "ai" for the assistant, "you" for the person.
    QString who;
    // Empty while the assistant has written nothing yet.
    QString text;
    std::optional<QString> note;
    // The call task of a reply ("to", "number", "goal").
    std::optional<Json> task;
};

// The conversation's turns, each keyed by a number that stays with it: a new turn inserts one row and a
// growing reply changes its own row, so the list never rebuilds the turns already shown.
class TalkTurns : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        keyRole = Qt::UserRole + 1,
        whoRole,
        // The text as shown: a very long reply is cut, the whole stays in the turn.
        textRole,
        noteRole,
        hasTaskRole,
        // "Call ", the task's "to", ": " and its "goal".
        taskLineRole,
    };
    // The most characters of one turn the list shows.
    static constexpr qsizetype shownLimit = 20'000;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_turns.size()); }
    // The new turn's key.
    int append(TalkTurn turn);
    void clear();
    // Changes to a turn that is gone (the conversation started over) are dropped.
    void setText(int key, const QString& text);
    void setNote(int key, const QString& note);
    void setTask(int key, std::optional<Json> task);
    const TalkTurn* turn(int key) const;
    const TalkTurn& at(int row) const { return _turns[std::size_t(row)].turn; }

    static QString taskLine(const Json& task);

signals:
    void countChanged();

private:
    struct Keyed {
        int key = 0;
        TalkTurn turn;
    };
    int rowOf(int key) const;
    void changed(int row, const QList<int>& roles);

    std::vector<Keyed> _turns;
    int _lastKey = 0;
};

// A value of a JSON object (a call task, an agent row) as text: a text as it is, any other value as JSON;
// none when missing or null.
std::optional<QString> jsonText(const Json& task, const char* key);

} // namespace harlune::desk
