#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace brenvik::voice_note_words {

// A length as minutes:seconds (whole minutes without a leading zero, seconds as two digits) in the
// wording's digits ("en", "fa", "faDigits").
QString clockText(std::chrono::microseconds length, const QString& wording);

// The strip's hint for a phase ("idle", "recording", "cancelling", "locked"), whether the limit is near and
// the longest length; empty while idle.
QString hint(const QString& phaseName, bool nearLimit, std::chrono::microseconds longest,
             const QString& wording);

// The fixed texts by name: "holdLabel" (the button's accessible name), "tapHint" (the snack bar of a plain
// tap), "delete", "send".
QString word(const QString& name, const QString& wording);

} // namespace brenvik::voice_note_words

namespace brenvik {

// The voice note views' texts, for QML: the arguments are the controller's properties, so bindings follow
// them.
class VoiceNoteWords : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "holdLabel", "tapHint", "delete", "send".
    Q_INVOKABLE QVariantMap words(const QString& wording) const;
    Q_INVOKABLE QString time(qint64 elapsedMs, const QString& wording) const;
    Q_INVOKABLE QString hint(const QString& phaseName, bool nearLimit, qint64 longestMs,
                             const QString& wording) const;
};

} // namespace brenvik
