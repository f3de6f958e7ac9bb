#pragma once

#include "harlune_ui/ui/widgets/kit_style.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// Where an order came from, as the chip on a delivery card says it. Wordings are "en", "fa", "faDigits".

// The platform text as shown: in Persian, "brenvik" (any case) is the product's Persian name and "website"
// the Persian word for it; every other text unchanged.
QString platformLabel(const QString& platform, const QString& wording);
// Blue for the delivery platforms, amber for the business's own ordering, neutral for anything else; only
// whole names count, in any case.
harlune::ui::Tone platformTone(const QString& platform);

// The rules above for PlatformBadge.qml.
class PlatformBadgeRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString label(const QString& platform, const QString& wording) const {
        return platformLabel(platform, wording);
    }
    // The Pill's tone name: "blue", "amber" or "neutral".
    Q_INVOKABLE QString tone(const QString& platform) const;
};

} // namespace brenvik
