#pragma once

#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickItem;

namespace harlune::ui {

// One field of a record form. With `options` it is a choice (value → shown label, in order); else a text
// field of at most `lines` lines, hidden while typed when `obscure`.
struct FormSpec {
    QString key;
    QString label;
    QString initial{};
    std::optional<QList<QPair<QString, QString>>> options{};
    bool obscure = false;
    int lines = 1;
    std::optional<QString> help{};
};

using FormAnswers = QMap<QString, QString>;
// Accepts the answers (none) or gives the sentence that refuses them.
using FormSave = std::function<QCoro::Task<std::optional<QString>>(FormAnswers answers)>;

// The state of one open record form: a text per field, the choice of each choice field, the refusal shown.
class AskForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)
    // Per field: key, label, help, choice, items ([{value, label}]), obscure, maxLines, text (a controller).
    Q_PROPERTY(QVariantList fields READ fields CONSTANT)
    Q_PROPERTY(QVariantMap choices READ choices NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)

public:
    AskForm(QString title, QList<FormSpec> specs, QString saveLabel, FormSave save,
            QObject* parent = nullptr);
    ~AskForm() override;

    QString title() const { return _title; }
    QString saveLabel() const { return _saveLabel; }
    QVariantList fields() const;
    QVariantMap choices() const;
    QString error() const { return _error.value_or(QString()); }
    bool saving() const { return _saving; }
    const std::optional<QString>& refusal() const { return _error; }

    TextController* text(const QString& key) const;
    Q_INVOKABLE void choose(const QString& key, const QString& value);
    // Each text trimmed at both ends, then each choice over its key.
    FormAnswers answers() const;

    // Ignored while a save is under way.
    Q_INVOKABLE void save();
    // The save, awaitable for tests; true when the answers were accepted.
    QCoro::Task<bool> _saveNow();

signals:
    void changed();
    void accepted();

private:
    QString _title;
    QList<FormSpec> _specs;
    QString _saveLabel;
    FormSave _save;
    std::vector<std::unique_ptr<TextController>> _texts;
    QMap<QString, QString> _choices;
    std::optional<QString> _error{};
    bool _saving = false;
};

// Shows the form over the window of `context` and completes once it is closed: "Cancel", Escape, or an
// accepted save.
QCoro::Task<void> askForm(QQuickItem* context, QString title, QList<FormSpec> specs, QString saveLabel,
                          FormSave save);

} // namespace harlune::ui
