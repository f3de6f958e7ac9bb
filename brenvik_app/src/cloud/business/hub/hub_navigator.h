#pragma once

#include "platform/async/wakeup.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace brenvik {

// The seam between the hub's C++ and its view for pages that C++ opens and waits for: the view pushes
// the page when asked and reports its close; C++ awaits that report.
class HubNavigator : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~HubNavigator() override;

    // Asks for the page of `id` (pageWanted) and completes once the view reported it closed (true), or when
    // the navigator dropped its pages or went away (false).
    static QCoro::Task<bool> openAndWait(QPointer<HubNavigator> self, QString id);
    // The view closed the page of `id`: the oldest wait for it completes. Nothing when none waits.
    void closed(const QString& id);
    // Every wait completes as dropped (the hub goes away).
    void dropAll();
    int waiting() const { return int(_waits.size()); }

signals:
    void pageWanted(const QString& id);

private:
    struct Wait {
        QString id{};
        bool done = false;
        bool closed = false;
        platform::Wakeup wakeup{};
    };
    std::vector<std::shared_ptr<Wait>> _waits{};
};

} // namespace brenvik
