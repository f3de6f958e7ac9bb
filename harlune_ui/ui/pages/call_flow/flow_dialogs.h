#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QQuickItem;

namespace harlune::ui {

// What a choice dialog closed with: the chosen option's index, or none when dismissed.
class ChoiceReply : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void give(int index);
    std::optional<int> index() const { return _index; }
    bool done() const { return _done; }

signals:
    void given();

private:
    std::optional<int> _index{};
    bool _done = false;
};

// Makes the dialog `file` of this area in the window overlay of `opener`, with `properties` and the reading
// direction of the opener; null (logged) when there is no shown view or the file does not load.
QPointer<QObject> makeFlowDialog(QQuickItem* opener, const QString& file, QVariantMap properties);

// A simple list of options titled `title`; each option is a map of "title", "subtitle", optional "emoji"
// and "divider" (a line after it). The chosen index; none when dismissed or not shown.
QCoro::Task<std::optional<int>> chooseOption(QQuickItem* opener, QString title, QVariantList options);

} // namespace harlune::ui
