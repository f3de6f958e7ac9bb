#pragma once

#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace harlune::ui {
class TextController;
}

namespace brenvik {

class WithoutCodeHandover;

// How a driver may have tried to reach the customer, in the order the sheet offers them.
const QStringList& contactMethods();
// The label of a contact method in the wording; any other method text as it is.
QString contactMethodLabel(const QString& method, const QString& wording);

// The sheet a driver opens when something goes wrong at the door: a note shared with the hand-over screen,
// contact attempts and photos kept as evidence, a contactless finish and the hand-over without the code.
// One action runs at a time; those that finish the hand-over ask the view to close with true.
class DoorProblemSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showDoorProblemSheet.")
    Q_PROPERTY(bool persian READ persian CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString said READ said NOTIFY changed)
    Q_PROPERTY(QString method READ method NOTIFY changed)
    Q_PROPERTY(QVariantList methods READ methods NOTIFY changed)
    // A code hand-over: the contact and contactless parts are shown.
    Q_PROPERTY(bool codeHandover READ codeHandover CONSTANT)
    Q_PROPERTY(bool contactless READ contactless CONSTANT)
    Q_PROPERTY(bool arrived READ arrived NOTIFY changed)
    Q_PROPERTY(bool canRecordContact READ canRecordContact NOTIFY changed)
    Q_PROPERTY(bool canAddPhoto READ canAddPhoto NOTIFY changed)
    Q_PROPERTY(bool canFinishContactless READ canFinishContactless NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY noteChanged)
    Q_PROPERTY(QString counter READ counter NOTIFY noteChanged)
    Q_PROPERTY(int noteLimit READ noteLimit CONSTANT)
    Q_PROPERTY(QObject* withoutCode READ withoutCodeObject CONSTANT)
public:
    static constexpr int kNoteLimit = 1000;

    // `context` is the hand-over screen (snack bars show over it); `onPhoto` runs after each photo kept here.
    DoorProblemSheet(std::shared_ptr<Handover> handover, harlune::ui::TextController* note, QString wording,
                     std::function<void()> onPhoto, QPointer<QQuickItem> context, QObject* parent = nullptr);
    ~DoorProblemSheet() override;

    static QUrl viewSource();

    bool persian() const;
    bool busy() const { return _busy; }
    QString error() const { return _error.value_or(QString()); }
    QString said() const { return _said.value_or(QString()); }
    QString method() const { return _method.value_or(QString()); }
    // One entry per contact method: "method", "label", "key" and "selected".
    QVariantList methods() const;
    bool codeHandover() const;
    bool contactless() const;
    bool arrived() const;
    bool canRecordContact() const { return !_busy && _method.has_value(); }
    bool canAddPhoto() const { return !_busy; }
    bool canFinishContactless() const { return !_busy && arrived(); }
    QString noteText() const;
    // Kept to the limit.
    void setNoteText(const QString& text);
    // "12/1000"; in Persian digits in Persian.
    QString counter() const;
    int noteLimit() const { return kNoteLimit; }
    WithoutCodeHandover& withoutCodeCard() const { return *_card; }
    QObject* withoutCodeObject() const;
    bool shown() const { return !_closed; }

    Q_INVOKABLE QString text(const QString& english) const;
    // Makes the method the chosen one, while no action runs.
    Q_INVOKABLE void chooseMethod(const QString& method);
    Q_INVOKABLE void recordContact();
    Q_INVOKABLE void addPhoto();
    Q_INVOKABLE void finishContactless();
    // The view has closed; nothing touches it any more.
    Q_INVOKABLE void sheetClosed();

    // The actions as tasks (the buttons start them).
    QCoro::Task<void> keepContactAttempt();
    QCoro::Task<void> addPhotoNow();
    QCoro::Task<void> finishContactlessNow();
    QCoro::Task<void> deliverWithoutCode(Json fields);

    // Runs one action: nothing while another runs; clears said and error first, then shows `said` (none
    // clears it) or the failure's text, or asks the view to close with true when it `finishes`.
    QCoro::Task<void> runAction(std::function<QCoro::Task<void>()> action, bool finishes = false,
                                std::optional<QString> said = std::nullopt);

signals:
    void changed();
    void noteChanged();
    // The view closes with the value.
    void finishRequested(bool value);

private:
    void setBusy(bool busy);

    std::shared_ptr<Handover> _handover;
    QPointer<harlune::ui::TextController> _note;
    QString _wording;
    std::function<void()> _onPhoto;
    QPointer<QQuickItem> _context;
    WithoutCodeHandover* _card = nullptr;
    std::optional<QString> _method{};
    bool _busy = false;
    std::optional<QString> _error{};
    std::optional<QString> _said{};
    bool _closed = false;
};

// Shows the sheet as a modal bottom sheet over `context`, editing the screen's `note`. True when an action
// of the sheet finished the hand-over, false when it was dismissed (or could not be shown).
QCoro::Task<bool> showDoorProblemSheet(QPointer<QQuickItem> context, std::shared_ptr<Handover> handover,
                                       harlune::ui::TextController* note, QString wording,
                                       std::function<void()> onPhoto);

} // namespace brenvik
