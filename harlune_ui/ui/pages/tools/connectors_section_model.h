#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/tools/ask_fields.h"
#include "harlune_ui/ui/pages/tools/connector.h"
#include "harlune_ui/ui/pages/tools/connector_rows.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {

class FolderPicker;

// Asks the person for a connector's fields: the trimmed values, or none when cancelled.
using FieldAsker = std::function<QCoro::Task<std::optional<QStringList>>(
    QPointer<QQuickItem> context, QPointer<AppModel> model, AskFieldsRequest request)>;

// The ready connectors under the tool servers: which are added (from the server rows, read again on every
// model notification) and the connect action of each card, which writes one server row and connects it.
class ConnectorsSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    // Each group: {group, cards: [{id, name, logo, description, added, button, offered, busy}]}.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY groupsChanged)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString intro READ intro CONSTANT)
    Q_PROPERTY(QString addedLabel READ addedLabel CONSTANT)

public:
    explicit ConnectorsSectionModel(QObject* parent = nullptr);
    ~ConnectorsSectionModel() override;

    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);
    AppModel* model() const { return _model; }

    QVariantList groups() const;
    bool loaded() const { return _loaded; }
    static QString heading();
    static QString intro();
    static QString addedLabel();
    // The keys of the server rows read last.
    const QStringList& added() const { return _added; }

    // Seams: the folder picker (default: the Qt Quick one over the section's window) and the field dialog
    // (default: askFields).
    void setFolderPicker(FolderPicker* picker) { _picker = picker; }
    void setFieldAsker(FieldAsker asker) { _asker = std::move(asker); }

    // Runs the card's connect action; failures are logged and shown.
    Q_INVOKABLE void connectCard(const QString& id, QQuickItem* context);
    // The connect action itself; database and connection failures reach the caller.
    QCoro::Task<void> connectTo(QString id, QPointer<QQuickItem> context);

signals:
    void modelChanged();
    void groupsChanged();
    // One connect action ended, saved or not.
    void actionEnded(const QString& id);

private:
    QCoro::Task<void> reload();
    QCoro::Task<std::optional<ConnectorSave>> ask(Connector connector, QPointer<QQuickItem> context);
    QCoro::Task<std::optional<QString>> chooseFolder(QPointer<QQuickItem> context);
    QCoro::Task<void> save(const Connector& connector, ConnectorSave save);
    bool localOffered() const;

    QPointer<AppModel> _model;
    QMetaObject::Connection _watch;
    QStringList _added;
    bool _loaded = false;
    quint64 _generation = 0;
    QSet<QString> _busy;
    FolderPicker* _picker = nullptr;
    std::unique_ptr<FolderPicker> _ownPicker;
    FieldAsker _asker;
};

} // namespace harlune::ui
