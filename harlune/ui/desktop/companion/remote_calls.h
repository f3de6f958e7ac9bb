#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::desk {

// One call of the main computer's list as a row shows it: {icon, title, subtitle, when}; `now` dates it.
// Values of the wrong type show as nothing.
QVariantMap remoteCallRow(const Json& call, const QDateTime& now);

// The main computer's calls, newest first, asked for each time the page opens. Rows are not tappable.
class RemoteCallsModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Empty unless the list could not be had.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The list came and holds no calls.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
public:
    static constexpr qsizetype maxTitle = 120;
    static constexpr qsizetype maxSummary = 300;

    explicit RemoteCallsModel(QObject* parent = nullptr);

    bool loading() const { return _loading; }
    QString failure() const { return _failure.value_or(QString()); }
    QVariantList rows() const { return _rows; }
    bool empty() const { return !_loading && !_failure && _rows.isEmpty(); }

protected:
    void attached() override;

private:
    QCoro::Task<void> load();

    bool _loading = true;
    std::optional<QString> _failure;
    QVariantList _rows;
};

} // namespace harlune::desk
