#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace harlune::desk {

// What floats over every page of the desktop: the test ring's status pill, the call this device took, and
// the card of a ring from the main computer with the person's choice sent back over the companion link.
class RingOverlayModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Empty while no test ring is out.
    Q_PROPERTY(QString ringNote READ ringNote NOTIFY changed)
    Q_PROPERTY(bool passedCallShown READ passedCallShown NOTIFY changed)
    Q_PROPERTY(bool ringShown READ ringShown NOTIFY changed)
    // The ring carries media-room join details: a call for this person to take over.
    Q_PROPERTY(bool withJoin READ withJoin NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString from READ from NOTIFY changed)
    Q_PROPERTY(QString number READ number NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
public:
    // Longest name, number or line shown; the card elides what does not fit.
    static constexpr qsizetype maxLine = 200;
    // The note of a passed call is a sentence or two.
    static constexpr qsizetype maxNote = 600;

    explicit RingOverlayModel(QObject* parent = nullptr);

    QString ringNote() const;
    bool passedCallShown() const;
    bool ringShown() const;
    bool withJoin() const;
    QString header() const;
    QString from() const;
    QString number() const;
    QString hint() const;

    // The person's choice on the card: "me" (take the call here), "ai" (let the assistant answer) or
    // "decline". It goes to the main computer when the ring has an id and the link is open; taking a call
    // with join details opens it here; the card closes in every case.
    Q_INVOKABLE void answer(const QString& action);

private:
    const Json& ring() const;
};

} // namespace harlune::desk
