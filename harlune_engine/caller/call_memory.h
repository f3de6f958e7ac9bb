#pragma once

#include "harlune_engine/caller/pending_lookup.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace harlune {

// The reply language in force for a room, and a language seen once that waits for a second sighting.
struct LanguageState {
    QString lang;
    std::optional<QString> next;

    bool operator==(const LanguageState&) const = default;
};

// A business-app record saved, changed or cancelled on a call: the app, when the answer came (ms since
// 1970), the row and its table.
struct SavedRecord {
    qint64 app = 0;
    qint64 at = 0;
    qint64 id = 0;
    QString table;

    bool operator==(const SavedRecord&) const = default;
};

// A number's saved records by "<app>|<table>|<row>", in the order their keys were first written.
class SavedRecords {
public:
    // Writes the entry; a key written again is replaced in place.
    void put(const SavedRecord& record);
    const QList<SavedRecord>& records() const { return _records; }
    bool isEmpty() const { return _records.isEmpty(); }

    static QString keyOf(const SavedRecord& record);

private:
    QList<SavedRecord> _records;
};

// What the caller rules remember from turn to turn of live calls, keyed by media room or caller number.
// The engine owns one and passes it to the rules explicitly; a call's entries go when it ends.
class CallMemory {
public:
    // Rooms whose reply language is kept; past this the least recently used room is dropped.
    static constexpr int kLanguageRooms = 500;

    // The room in which a number is talking now.
    QHash<QString, QString> roomByNumber;
    // The time (ms since 1970) of the first turn of a number's call.
    QHash<QString, qint64> firstTurnAt;
    // Per room, the count of further-record requests when the caller last agreed to a save.
    QHash<QString, int> agreementTurns;
    // Per caller number, the look-ups of their own records started on the first turn of a call.
    QHash<QString, CallerFinds> callerFinds;
    // Advances with every holding line said at once, so consecutive owner questions alternate them.
    quint64 holdingLines = 0;
    // Rooms whose ring ended with nobody free: the assistant only takes a message there.
    QSet<QString> messageRooms;
    // Per caller number, the first name the greeting called them by.
    QHash<QString, QString> greetedNames;
    // The rooms in which something was saved during the call.
    QSet<QString> savedRooms;
    // Per room, the replies withheld on this call because they repeated an earlier one.
    QHash<QString, int> repeatCounts;
    // Per room, the last actions of tools that change things (owner turns read them back), oldest first.
    QHash<QString, QStringList> callActions;
    // The rooms of callActions, oldest first, so the oldest goes when too many calls are kept.
    QStringList actionRooms;
    // Per room, every tool result of the call, each after a space.
    QHash<QString, QString> callToolLog;
    // Per caller number, the name under which their own record was found.
    QHash<QString, QString> callerNames;
    // Per caller number, how many own-record look-ups found nothing.
    QHash<QString, int> lookupMisses;
    // Per caller number, the day last looked up with a check tool ("YYYY-MM-DD", or "" when unreadable).
    QHash<QString, QString> availabilityDates;
    // "<number> <day>": a save for another day than the one looked up was questioned once on this call.
    QSet<QString> warnedDays;
    // Per caller number, the last availability answer, speakable and at most 400 characters.
    QHash<QString, QString> checkedAnswers;
    // Per caller number, the business-app records this call saved, changed or cancelled.
    QHash<QString, SavedRecords> savedRecords;

    // Something was saved during the call in which the number is talking now.
    bool savedOnCall(const QString& number) const {
        const auto room = roomByNumber.constFind(number);
        return room != roomByNumber.cend() && savedRooms.contains(*room);
    }

    std::optional<LanguageState> language(const QString& room) const;
    // Stores the room's state as the most recently used, dropping the oldest rooms past the limit.
    void setLanguage(const QString& room, LanguageState state);
    int languageRooms() const { return int(_languages.size()); }

    // The look-up started for a number under a tool's offered name, or null.
    std::shared_ptr<PendingLookup> prefetched(const QString& number, const QString& fnName) const;

    // Drops everything kept for a call that ended.
    void forgetCall(const QString& room, const QString& callerNumber);

private:
    struct Kept {
        LanguageState state;
        quint64 used = 0;
    };
    QHash<QString, Kept> _languages;
    quint64 _clock = 0;
};

} // namespace harlune
