#pragma once

#include "brenvik_app/src/cloud/connectors/connector_view_model.h"

#include <QStringList>

namespace brenvik {

struct AiPlatform;

// One assistant's card: its mark, name, maker and note; Connect, which copies what the assistant needs
// and opens its page; and, once open, what was copied, the steps and the buttons below them.
class PlatformCardModel : public ConnectorViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString platformId READ platformId WRITE setPlatformId NOTIFY changed)
    Q_PROPERTY(bool listed READ listed WRITE setListed NOTIFY changed)
    // The card's width: under 600 the Connect button stands on its own line.
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString markSource READ markSource NOTIFY changed)
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY changed)
    Q_PROPERTY(QString soonLabel READ soonLabel NOTIFY changed)
    Q_PROPERTY(QString helpTip READ helpTip NOTIFY changed)
    Q_PROPERTY(QString connectLabel READ connectLabel NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool connectBelow READ connectBelow NOTIFY changed)
    Q_PROPERTY(QString copiedLine READ copiedLine NOTIFY changed)
    Q_PROPERTY(QStringList steps READ steps NOTIFY changed)
    Q_PROPERTY(bool hasDescription READ hasDescription NOTIFY changed)
    Q_PROPERTY(QString picturesLabel READ picturesLabel NOTIFY changed)
    Q_PROPERTY(QString descriptionLabel READ descriptionLabel NOTIFY changed)
    Q_PROPERTY(QString browserLabel READ browserLabel NOTIFY changed)

public:
    explicit PlatformCardModel(QObject* parent = nullptr);

    QString platformId() const;
    void setPlatformId(const QString& id);
    bool listed() const { return _listed; }
    void setListed(bool listed);
    qreal width() const { return _width; }
    void setWidth(qreal width);

    QString name() const;
    QString subtitle() const;
    QString markSource() const;
    bool canConnect() const;
    QString soonLabel() const;
    QString helpTip() const;
    QString connectLabel() const;
    bool busy() const { return _busy; }
    bool isOpen() const { return _open; }
    bool connectBelow() const { return _width < 600; }
    QString copiedLine() const;
    QStringList steps() const;
    bool hasDescription() const;
    QString picturesLabel() const;
    QString descriptionLabel() const;
    QString browserLabel() const;

    // Tapping the row: opens or closes the card of an assistant that can be connected.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void connect();
    Q_INVOKABLE void copyDescription();
    Q_INVOKABLE void openInBrowser();

    // Copies, then opens the card and the assistant's page; a second press meanwhile does nothing.
    QCoro::Task<void> _connect();

private:
    const AiPlatform* _platform = nullptr;
    bool _listed = false;
    qreal _width = 0;
    bool _busy = false;
    bool _open = false;
};

// The picture of an assistant's mark, from the application's own pictures.
QString platformMarkSource(const QString& platformId);

} // namespace brenvik
