#pragma once

#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickItem;

namespace brenvik {

// The small form of labelled text fields that account changes ask with (a new e-mail address, a business's
// new owner): the caller's rule takes the trimmed values in field order.
class AccountTextDialogState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountTextDialogState)
    QML_UNCREATABLE("made by askAccountText")
    Q_PROPERTY(QString wording READ wording CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString goLabel READ goLabel CONSTANT)
    Q_PROPERTY(QString goKey READ goKey CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    // One {key, label, field (a TextController), email} per field, in order.
    Q_PROPERTY(QVariantList fields READ fields CONSTANT)
    Q_PROPERTY(bool invalid READ invalid NOTIFY changed)
    Q_PROPERTY(QString invalidText READ invalidText CONSTANT)

public:
    using Rule = std::function<bool(const QStringList& values)>;

    AccountTextDialogState(QString title, QString text, QString goLabel,
                           QList<QPair<QString, QString>> fields, Rule rule, QString wording,
                           QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    const QString& title() const { return _title; }
    const QString& text() const { return _text; }
    const QString& goLabel() const { return _goLabel; }
    QString goKey() const;
    QString cancelLabel() const;
    QVariantList fields() const;
    bool invalid() const { return _invalid; }
    QString invalidText() const;

    // The go button: the trimmed values answer when the rule takes them, else the dialog marks them.
    Q_INVOKABLE void submit();
    std::optional<QStringList> takeResult();

signals:
    void answered();

private:
    QString _title;
    QString _text;
    QString _goLabel;
    QList<QPair<QString, QString>> _fields;
    Rule _rule;
    QString _wording;
    std::vector<std::unique_ptr<harlune::ui::TextController>> _controllers{};
    bool _invalid = false;
    std::optional<QStringList> _result{};
};

// Shows the form over the window of `context`: the trimmed values, or nothing when it was closed.
QCoro::Task<std::optional<QStringList>> askAccountText(QQuickItem* context, QString title, QString text,
                                                       QString goLabel, QList<QPair<QString, QString>> fields,
                                                       AccountTextDialogState::Rule rule);

} // namespace brenvik
