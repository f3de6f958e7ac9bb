#pragma once

#include "brenvik_app/src/cloud/deliveries/deliveries_api.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_draft_form.h"
#include "harlune_ui/ui/shared/photo_pick.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// One receipt turned into an order: the photos (up to 6, the top of the receipt first), the engine's read,
// the check form and the save. Only one of picking, reading and saving runs at a time; the error slot holds
// the last pick, read or save message. Nothing changes once the page is gone.
class ReceiptCaptureState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The DeliveriesApiHandle the page works through.
    Q_PROPERTY(QObject* api READ apiObject WRITE setApiObject NOTIFY changed)
    // The AppModel whose toast shows the saved message; without one the nearest snack messenger does.
    Q_PROPERTY(QObject* engineModel READ engineModel WRITE setEngineModel NOTIFY changed)
    // The page: where the picker opens and the messenger is looked for.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // One map per photo: "image" (its thumbnail; null when it cannot be decoded), "decoded", "number".
    Q_PROPERTY(QVariantList photos READ photoRows NOTIFY changed)
    Q_PROPERTY(int photoCount READ photoCount NOTIFY changed)
    Q_PROPERTY(bool reading READ reading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool picking READ picking NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The form of the current draft; null in the photo step. A new draft gets a new form.
    Q_PROPERTY(ReceiptDraftFormState* form READ form NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    Q_PROPERTY(QString readLabel READ readLabel NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool canRead READ canRead NOTIFY changed)
    Q_PROPERTY(bool canArrange READ canArrange NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr int kMostPhotos = 6;
    // Makes one picked picture fit to send (never fails): receiptPhotoToSend unless replaced.
    using Preparer = std::function<QByteArray(const QByteArray&)>;
    static Preparer preparePhoto;

    explicit ReceiptCaptureState(QObject* parent = nullptr);
    ~ReceiptCaptureState() override;

    QObject* apiObject() const { return _apiObject; }
    void setApiObject(QObject* api);
    void setApi(std::shared_ptr<DeliveriesApi> api) { _api = std::move(api); }
    QObject* engineModel() const { return _engineModel; }
    void setEngineModel(QObject* model);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    // Picks photos with the options (several, at most so many); by default pickPhotos over the view's file
    // dialog.
    using PhotoPicker = std::function<QCoro::Task<QList<harlune::ui::PickedPhoto>>(harlune::ui::PickOptions)>;
    void setPicker(PhotoPicker picker) { _picker = std::move(picker); }

    const std::vector<QByteArray>& photos() const { return _photos; }
    QVariantList photoRows() const;
    int photoCount() const { return static_cast<int>(_photos.size()); }
    bool reading() const { return _reading; }
    bool saving() const { return _saving; }
    bool picking() const { return _picking; }
    QString error() const { return _error.value_or(QString()); }
    const std::optional<ReceiptDraft>& draft() const { return _draft; }
    ReceiptDraftFormState* form() const { return _form; }
    const std::optional<QString>& note() const { return _note; }
    QString title() const;
    QString addLabel() const;
    QString readLabel() const;
    bool canAdd() const;
    bool canRead() const;
    bool canArrange() const { return !_reading && !_picking; }
    QVariantMap words() const;
    // The last message shown when the order was saved.
    const QString& lastMessage() const { return _lastMessage; }

    Q_INVOKABLE void add();
    Q_INVOKABLE void read();
    Q_INVOKABLE void byHand();
    // Back to the photo step, keeping the photos and the note.
    Q_INVOKABLE void back();
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void moveEarlier(int index);
    Q_INVOKABLE void moveLater(int index);

    QCoro::Task<void> _add();
    QCoro::Task<void> _read();
    QCoro::Task<void> _save(ReceiptDraft draft);

signals:
    void changed();
    // A confirmed save: the page closes.
    void closeRequested();

private:
    QStringList encodedPhotos() const;
    void setDraft(std::optional<ReceiptDraft> draft);
    void setBusy(bool& flag, bool on);
    void show(const QString& message);
    void move(int from, int to);
    QString word(const QString& name, const QStringList& args = {}) const;

    QPointer<QObject> _apiObject{};
    std::shared_ptr<DeliveriesApi> _api{};
    QPointer<QObject> _engineModel{};
    QPointer<QQuickItem> _view{};
    QString _wording = QStringLiteral("en");
    PhotoPicker _picker{};
    std::shared_ptr<harlune::ui::FilePicker> _dialog{};
    std::vector<QByteArray> _photos{};
    std::vector<QImage> _thumbnails{};
    std::optional<ReceiptDraft> _draft{};
    QPointer<ReceiptDraftFormState> _form{};
    bool _reading = false;
    bool _saving = false;
    bool _picking = false;
    std::optional<QString> _error{};
    std::optional<QString> _note{};
    QString _lastMessage{};
};

// A failure's reason as a sentence takes it: without a leading "Exception: " and trailing full stops and
// white space.
QString receiptFailureReason(const std::exception_ptr& failure);

} // namespace brenvik
