#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

/** @brief The wording and the input limit of the shared dialogs, kept out of their views. */
class DialogRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /** @brief The refusing button's label when the caller gives none: "Cancel" or its Persian form. */
    Q_INVOKABLE static QString refuseLabel(const QString& wording);
    /**
     * @brief The counter under a limited field, "count/limit" ("count" without a limit), in Persian digits
     * in a Persian wording.
     */
    Q_INVOKABLE static QString counter(const QString& wording, int count, int limit);
    /**
     * @brief What a field limited to `maxLength` units keeps when an edit turns `previous` into `proposed`:
     * the edit when it fits; nothing of it when the field was already full; else the edit cut to the limit
     * (a paste into a field with room), never splitting a surrogate pair. A limit of 0 or less is no limit.
     */
    Q_INVOKABLE static QString admit(const QString& previous, const QString& proposed, int maxLength);
};

} // namespace brenvik
