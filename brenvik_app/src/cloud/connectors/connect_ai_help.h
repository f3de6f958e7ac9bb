#pragma once

#include "brenvik_app/src/cloud/connectors/connector_view_model.h"

#include <QVariantList>

namespace brenvik {

struct AiPlatform;

// The picture help of one assistant: the custom-connector steps (whether or not the connector is listed),
// each with its picture for this kind of device. On a screen under 700 wide it is a bottom sheet,
// otherwise a dialog.
class PlatformHelpModel : public ConnectorViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString platformId READ platformId WRITE setPlatformId NOTIFY changed)
    // The width of the screen the help opens on.
    Q_PROPERTY(qreal screenWidth READ screenWidth WRITE setScreenWidth NOTIFY changed)
    Q_PROPERTY(bool phone READ phone NOTIFY changed)
    Q_PROPERTY(QString listKey READ listKey NOTIFY changed)
    Q_PROPERTY(QString noteKey READ noteKey NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // {text, picture}: the numbered step and its picture's address ("" for none).
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(QString outro READ outro NOTIFY changed)

public:
    explicit PlatformHelpModel(QObject* parent = nullptr);

    QString platformId() const;
    void setPlatformId(const QString& id);
    qreal screenWidth() const { return _screenWidth; }
    void setScreenWidth(qreal width);
    bool phone() const { return _screenWidth < 700; }

    QString listKey() const;
    QString noteKey() const;
    QString title() const;
    QString intro() const;
    QString note() const;
    QVariantList steps() const;
    QString outro() const;

    // The address of one help picture, for a phone or a desktop.
    static QString pictureSource(const QString& shot, bool phone);

private:
    const AiPlatform* _platform = nullptr;
    qreal _screenWidth = 0;
};

} // namespace brenvik
