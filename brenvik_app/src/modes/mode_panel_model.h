#pragma once

#include "brenvik_app/src/modes/mode_controller.h"
#include "brenvik_app/src/modes/mode_texts.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

/**
 * @brief The switching panel of the settings pages: a tile per offered mode with the current one in use,
 * the confirmation before a switch, and the hand-over of customers to the customer website.
 */
class ModePanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brenvik::ModeController* controller READ controller WRITE setController NOTIFY changed)
    /** @brief "en", "fa" or "faDigits". */
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    /** @brief Where the confirmation opens (its window). */
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /** @brief Only with two or more offered modes: each mode's name, label, description, icon, current. */
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString inUse READ inUse NOTIFY changed)
    Q_PROPERTY(QString switchLabel READ switchLabel NOTIFY changed)
    Q_PROPERTY(QString orderTitle READ orderTitle NOTIFY changed)
    Q_PROPERTY(QString orderText READ orderText NOTIFY changed)

public:
    explicit ModePanelModel(QObject* parent = nullptr);

    ModeController* controller() const { return _controller; }
    void setController(ModeController* controller);
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);

    QString title() const { return texts().title; }
    QVariantList tiles() const;
    QString inUse() const { return texts().inUse; }
    QString switchLabel() const { return texts().switchLabel; }
    QString orderTitle() const { return texts().orderTitle; }
    QString orderText() const { return texts().orderText; }

    // The question asked before switching to `target` from the current mode.
    ModeConfirmation confirmationFor(AppMode target) const;
    // Asks; switches only when the confirming button was pressed.
    QCoro::Task<void> switchTo(AppMode target);

    /** @brief switchTo by the mode's name; an unknown name does nothing. */
    Q_INVOKABLE void askSwitch(const QString& name);
    /** @brief The customer website in the browser. */
    Q_INVOKABLE void orderFood();

signals:
    void changed();

private:
    ModePanelTexts texts() const;
    ModeWording modeWording() const { return modeWordingNamed(_wording); }

    QPointer<ModeController> _controller;
    QMetaObject::Connection _watch;
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _view;
};

} // namespace brenvik
