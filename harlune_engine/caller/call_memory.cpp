#include "harlune_engine/caller/call_memory.h"

namespace harlune {

QString SavedRecords::keyOf(const SavedRecord& record) {
    return QString::number(record.app) + u'|' + record.table + u'|' + QString::number(record.id);
}

void SavedRecords::put(const SavedRecord& record) {
    const QString key = keyOf(record);
    for (SavedRecord& kept : _records) {
        if (keyOf(kept) == key) {
            kept = record;
            return;
        }
    }
    _records.append(record);
}

std::optional<LanguageState> CallMemory::language(const QString& room) const {
    const auto it = _languages.constFind(room);
    if (it == _languages.cend())
        return std::nullopt;
    return it->state;
}

void CallMemory::setLanguage(const QString& room, LanguageState state) {
    _languages.insert(room, Kept{std::move(state), ++_clock});
    while (_languages.size() > kLanguageRooms) {
        auto oldest = _languages.begin();
        for (auto it = _languages.begin(); it != _languages.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        _languages.erase(oldest);
    }
}

std::shared_ptr<PendingLookup> CallMemory::prefetched(const QString& number, const QString& fnName) const {
    const auto it = callerFinds.constFind(number);
    return it == callerFinds.cend() ? nullptr : it->finds.value(fnName);
}

void CallMemory::forgetCall(const QString& room, const QString& callerNumber) {
    if (!room.isEmpty()) {
        _languages.remove(room);
        agreementTurns.remove(room);
        savedRooms.remove(room);
        repeatCounts.remove(room);
        callActions.remove(room);
        actionRooms.removeAll(room);
        callToolLog.remove(room);
        messageRooms.remove(room);
    }
    if (!callerNumber.isEmpty()) {
        // Only this call's room entry: another call from the same number may have taken it over.
        if (roomByNumber.value(callerNumber) == room)
            roomByNumber.remove(callerNumber);
        firstTurnAt.remove(callerNumber);
        callerNames.remove(callerNumber);
        availabilityDates.remove(callerNumber);
        lookupMisses.remove(callerNumber);
        savedRecords.remove(callerNumber);
        checkedAnswers.remove(callerNumber);
        // The next call's greeting decides again whether the caller was greeted by name.
        greetedNames.remove(callerNumber);
        // A questioned day stays questioned only for the call it was questioned on.
        const QString prefix = callerNumber + u' ';
        for (auto it = warnedDays.begin(); it != warnedDays.end();)
            it = it->startsWith(prefix) ? warnedDays.erase(it) : std::next(it);
    }
}

} // namespace harlune
