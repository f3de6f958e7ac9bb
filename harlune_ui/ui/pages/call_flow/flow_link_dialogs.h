#pragma once

#include <QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace harlune::ui {

// The answer of one of the canvas's questions: the first give() counts.
class LinkDialogReply : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void give(const QVariant& value);
    bool done() const { return _done; }
    QVariant value() const { return _value; }

signals:
    void given();

private:
    bool _done = false;
    QVariant _value{};
};

// "Remove this link?" in the window's overlay: true only for "Remove".
QCoro::Task<bool> confirmRemoveLink(QQuickItem* view, QString text);
// "Go to an agent" in the window's overlay: the chosen agent's id; none when dismissed. `agents` holds maps
// of id, name, role and person.
QCoro::Task<std::optional<qint64>> pickFlowAgent(QQuickItem* view, QVariantList agents);

} // namespace harlune::ui
