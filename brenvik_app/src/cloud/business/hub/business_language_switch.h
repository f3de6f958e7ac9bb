#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The English-wording choice of a business in Iran: shown only while the open workspace's country is "IR";
// its value is the signed-in account's choice for that workspace, and a change is kept by the session, which
// then tells every view to change its wording.
class BusinessLanguageSwitchState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(BusinessLanguageSwitchState)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool value READ value NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)

public:
    using SessionView::SessionView;

    bool shown() const;
    bool value() const;
    QString title() const;
    QString subtitle() const;

    // Keeps the new value through the session (nothing outside Iran or without a signed-in account).
    Q_INVOKABLE void change(bool english);
};

} // namespace brenvik
