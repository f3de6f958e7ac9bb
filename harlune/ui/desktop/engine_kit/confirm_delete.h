#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

class QQuickItem;

namespace harlune::desk {

// The one question every delete button of the engine pages asks before a downloaded model goes: the
// title, the text, "Cancel" and "Delete". True only for "Delete"; closing it any other way, or a view that
// cannot show it, gives false.
QCoro::Task<bool> confirmDelete(QPointer<QQuickItem> context, QString title, QString body);

} // namespace harlune::desk
