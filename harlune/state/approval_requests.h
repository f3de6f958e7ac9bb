#pragma once

#include "platform/json/json.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace harlune::desk {

class AppState;

// "Allow {server} › {tool}?" of an approval request.
QString approvalTitle(const Json& request);
// "Duz wants to run this action:", a line break and the request's "args" as compact JSON ("{}" when it
// has none).
QString approvalText(const Json& request);

// The approval requests waiting for the person, one dialog each, oldest first. Placed in a view with the
// state as its model, it is where the state's approval requests show while it exists; when it goes away,
// the requests still open are answered no.
class ApprovalRequests : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { dialogIdRole = Qt::UserRole + 1, titleRole, textRole };

    explicit ApprovalRequests(QObject* parent = nullptr);
    ~ApprovalRequests() override;

    QObject* model() const;
    void setModel(QObject* model);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows a dialog and completes with the person's answer.
    QCoro::Task<bool> ask(QString title, QString text);
    // The answer to one dialog; the first answer counts, later ones (and unknown ids) are ignored.
    Q_INVOKABLE void answer(int dialogId, bool allow);

    // The dialog's id of each row, oldest first.
    QList<int> dialogIds() const;

Q_SIGNALS:
    void modelChanged();
    void countChanged();

private:
    struct Request;

    static QCoro::Task<bool> answerOf(std::shared_ptr<Request> request);
    void removeRow(int dialogId);

    QPointer<AppState> _state;
    std::vector<std::shared_ptr<Request>> _requests;
    int _lastId = 0;
};

} // namespace harlune::desk
