#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The hub views' layout rules and texts for QML, which only lays out what these answer.
class HubViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE int gridColumns(double width) const;
    Q_INVOKABLE double titleStart(double pageWidth, double maxWidth, bool hasBack) const;
    // A wording's fixed texts by name ("more", "setupTitle", "hide", "continue", "useEnglish",
    // "switchSubtitle").
    Q_INVOKABLE QVariantMap words(const QString& wording) const;
    Q_INVOKABLE QString loadingLabel(const QString& wording, const QString& title) const;
    // The set-up card: {"title", "count", "todo", "progress", "hide", "resume"}.
    Q_INVOKABLE QVariantMap setupCard(const QString& wording, const QStringList& steps,
                                      const QStringList& setup) const;
};

} // namespace brenvik
