#pragma once

#include "brenvik_app/src/cloud/business/hub/grow/grow_data.h"
#include "brenvik_app/src/cloud/business/hub/grow/grow_loading_section.h"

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

// The grow page's sections over the kit and the metrics: the app's QR codes, the kit's tracked links and
// the results, each with its data (none until a load succeeds).
class GrowSectionState : public GrowLoadingSection {
    Q_OBJECT
    QML_NAMED_ELEMENT(GrowSectionState)
    // "app" (the places with an app link), "kit" (every place) or "results" (the metrics).
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    // What the body shows: the places' rows (app, kit) or the results' figures (results).
    Q_PROPERTY(QVariant view READ view NOTIFY changed)

public:
    explicit GrowSectionState(QObject* parent = nullptr);

    const QString& kind() const { return _kind; }
    void setKind(const QString& kind);
    bool hasData() const override { return _places.has_value() || _metrics.has_value(); }
    QVariantMap words() const override;
    QVariant view() const { return _view; }
    const std::optional<std::vector<KitPlace>>& places() const { return _places; }

    // A kit card for the chosen channel: "link", "host", "shareText", "channels" ([{word, label}] offered)
    // and "selected" (the channel's index among them, -1 when it is not offered).
    Q_INVOKABLE QVariantMap card(int index, const QString& channel) const;
    // The share text of an app row.
    Q_INVOKABLE QString appShareText(int index) const;

    // What "now" is for the results' dates; the system clock by default.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

protected:
    // The page's own loaders, given in tests, need no session.
    bool canLoad(const GrowScreenState& screen) const override { return screen.canLoad(); }
    QCoro::Task<Keep> fetch(CloudSession* session, QString tenant) override;
    void rebuild() override;

private:
    const KitPlace* placeAt(int index) const;

    QString _kind{};
    std::optional<std::vector<KitPlace>> _places{};
    std::optional<Json> _metrics{};
    QVariant _view{};
};

} // namespace brenvik
