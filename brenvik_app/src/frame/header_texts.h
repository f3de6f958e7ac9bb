#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The texts of the account header, the place switcher, the answering row, the night switch and the menu
// button, by name, in the view wording given ("en", "fa", or "faDigits": Persian with Persian digits). A
// name the table lacks comes back as itself.
QString headerWord(const QString& name, const QString& wording);

// What assistive technology reads for the account header: the name (or "Accounts"), the place and what a
// press does. The name keeps its Latin digits.
QString accountHeaderLabel(const std::optional<QString>& displayName, const QString& placeText, bool expanded,
                           const QString& wording);
// The switcher's account line: the e-mail, and "sign in again" when its session is gone. The e-mail keeps
// its Latin digits.
QString accountEmailLine(const QString& email, bool signedIn, const QString& wording);
// The menu button's tooltip: "Menu" without an account, else the name and what a press and a hold do.
QString menuButtonTooltip(const std::optional<QString>& displayName, const QString& wording);

// The letter an avatar shows: the first user-perceived character of the name, upper-cased; "?" when the
// name is empty.
QString avatarInitial(const QString& displayName);

// The same for the views.
class FrameHeaderTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString text(const QString& name, const QString& wording);
    // The address when an avatar may be loaded from it, else empty.
    Q_INVOKABLE static QString safeAvatarAddress(const QString& address);
    // The fill of a side's dot: the side's primary accent colour for the brightness.
    Q_INVOKABLE static QColor sideColour(const QString& side, bool dark);
};

} // namespace brenvik
