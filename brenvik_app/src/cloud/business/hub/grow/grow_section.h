#pragma once

#include "brenvik_app/src/cloud/business/hub/grow/grow_data.h"
#include "brenvik_app/src/cloud/business/hub/grow/grow_screen.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace brenvik {

// One self-loading section of the grow page: its data (none until a load succeeds) and the error text of
// the latest finished load that failed. Loads may overlap; only the answer of the last one started counts,
// and nothing is applied once the section is gone.
class GrowSectionState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(GrowSectionState)
    Q_PROPERTY(brenvik::GrowScreenState* screen READ screen WRITE setScreen NOTIFY changed)
    // "app" (the places with an app link), "kit" (every place) or "results" (the metrics).
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    // Empty unless the latest finished load failed.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // What the body shows: the places' rows (app, kit) or the results' figures (results).
    Q_PROPERTY(QVariant view READ view NOTIFY changed)

public:
    explicit GrowSectionState(QObject* parent = nullptr);

    GrowScreenState* screen() const { return _screen; }
    void setScreen(GrowScreenState* screen);
    const QString& kind() const { return _kind; }
    void setKind(const QString& kind);
    bool hasData() const { return _places.has_value() || _metrics.has_value(); }
    QString error() const { return _error.value_or(QString()); }
    QVariant view() const { return _view; }
    const std::optional<std::vector<KitPlace>>& places() const { return _places; }

    // Starts a load without clearing what is shown.
    Q_INVOKABLE void reload();
    // A kit card for the chosen channel: "link", "host", "shareText", "channels" ([{word, label}] offered)
    // and "selected" (the channel's index among them, -1 when it is not offered).
    Q_INVOKABLE QVariantMap card(int index, const QString& channel) const;
    // The share text of an app row.
    Q_INVOKABLE QString appShareText(int index) const;

    QCoro::Task<void> _reload();

    // What "now" is for the results' dates; the system clock by default.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

signals:
    void changed();

private:
    QString wording() const;
    const KitPlace* placeAt(int index) const;
    void rebuild();

    QPointer<GrowScreenState> _screen{};
    QString _kind{};
    std::optional<std::vector<KitPlace>> _places{};
    std::optional<Json> _metrics{};
    std::optional<QString> _error{};
    QVariant _view{};
    int _loads = 0;
};

} // namespace brenvik
