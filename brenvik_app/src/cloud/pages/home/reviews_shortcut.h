#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brenvik {

// The small card that opens the business's reviews. Only people who may see the website's orders of the
// whole business get it; section staff do not.
class ReviewsShortcutState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(ReviewsShortcutState)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // Opens the reviews page over the window of `from`; done when it is closed.
    using Opener = std::function<QCoro::Task<void>(QQuickItem* from)>;

    explicit ReviewsShortcutState(QObject* parent = nullptr);

    bool shown() const;
    QVariantMap words() const;

    Q_INVOKABLE void open(QQuickItem* from);

    // The reviews page in an overlay by default.
    Opener opener;
};

// The business reviews page laid over the window of `context`, with the session and wording of the view
// it was opened from; done when it is left.
QCoro::Task<void> openBusinessReviews(QQuickItem* context);

} // namespace brenvik
