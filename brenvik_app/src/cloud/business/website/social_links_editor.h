#pragma once

#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// "Social links": the business's profiles on the six networks, read and saved with its details over the
// engine link. Each field takes an @name or a link to the business's page on that network; nothing is
// saved while a field holds something else. What is saved is the text typed (trimmed).
class SocialLinksEditorState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SocialLinksEditorState)
    // The engine's app model (the remote one); none: the calls fail as not connected.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Where the snack bars are shown.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    // [{key, label, field: TextController}] per network, in order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // Network key to the error under its field.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit SocialLinksEditorState(QObject* parent = nullptr);
    ~SocialLinksEditorState() override;

    QObject* model() const { return _model.data(); }
    void setModel(QObject* model);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);

    QVariantList rows() const;
    QVariantMap errors() const;
    bool loaded() const { return _loaded; }
    bool saving() const { return _saving; }
    QString loadError() const { return _loadError.value_or(QString()); }
    QString saveLabel() const;
    QVariantMap words() const;

    // The field of a network key; null for an unknown key.
    harlune::ui::TextController* field(const QString& key) const;
    // The error under a network's field; empty for none.
    QString error(const QString& key) const;

    // The editor was shown: the first load, once.
    Q_INVOKABLE void start();
    // Typing in a field: its text, and its own error gone.
    Q_INVOKABLE void edit(const QString& key, const QString& text);
    // "Save".
    Q_INVOKABLE void save();

    QCoro::Task<void> _load();
    // Every field checked again: true when none fails.
    bool _validate();
    QCoro::Task<void> _save();

signals:
    void changed();
    // A snack bar was shown with this text (also when there was no snack bar host to show it).
    void told(const QString& text);

private:
    QString say(const char* name) const;

    QPointer<QObject> _model{};
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    QList<QPair<QString, harlune::ui::TextController*>> _fields{};
    QList<QPair<QString, QString>> _errors{};
    bool _started = false;
    bool _loaded = false;
    bool _saving = false;
    std::optional<QString> _loadError{};
};

} // namespace brenvik
