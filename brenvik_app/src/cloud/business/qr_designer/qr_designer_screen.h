#pragma once

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_card_pictures.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace harlune::ui {
class AppModel;
}

namespace platform {
class ClockTimers;
}

namespace brenvik {

class ManagerExtrasApi;

// The QR designer of one business app: the studio data and the design being edited, the cards of the
// newest preview with their scan check and decoded pictures, AI backgrounds, export and save. The cards,
// the check and the stored design all come from the business engine through the manager extras; edits
// wait for 450 ms of quiet, and only the newest preview applies. While a load, an AI run, an export or a
// save runs every control is off. Once closed, nothing that was under way changes anything.
class QrDesignerState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrDesignerState)
    // The engine model (an AppModel) of the business.
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    // The business app whose cards are designed.
    Q_PROPERTY(qint64 app READ app WRITE setApp NOTIFY changed)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The page: its snack bars and the question before AI backgrounds.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool updating READ updating NOTIFY changed)
    Q_PROPERTY(bool scanOk READ scanOk NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasStudio READ hasStudio NOTIFY changed)
    // The code to print: "menu", "collection", "all" or a table's number.
    Q_PROPERTY(QString which READ which NOTIFY changed)
    // The "Code to print" entries: [{value, label}].
    Q_PROPERTY(QVariantList whichItems READ whichItems NOTIFY changed)
    Q_PROPERTY(QVariantList styleChips READ styleChips NOTIFY changed)
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY changed)
    Q_PROPERTY(QString colourName READ colourName NOTIFY changed)
    // The customise panel's rows by name and its AI backgrounds.
    Q_PROPERTY(QVariantMap customise READ customise NOTIFY changed)
    Q_PROPERTY(QVariantList backgrounds READ backgrounds NOTIFY changed)
    // The text fields' texts by design key, for the fields made so far.
    Q_PROPERTY(QVariantMap controllers READ controllers NOTIFY changed)
    Q_PROPERTY(QVariantMap previewPanel READ previewPanel NOTIFY changed)
    // The first cards of the newest preview: [{picture (a QrCardPictureRef), aspect}].
    Q_PROPERTY(QVariantList previewCards READ previewCards NOTIFY cardsChanged)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // Asks a yes or no question: title, body, the yes label, the no label.
    using Confirm = std::function<QCoro::Task<bool>(QString, QString, QString, QString)>;

    static constexpr std::chrono::milliseconds debounceTime{450};

    explicit QrDesignerState(QObject* parent = nullptr);
    ~QrDesignerState() override;

    QObject* modelObject() const;
    void setModelObject(QObject* model);
    qint64 app() const { return _app; }
    void setApp(qint64 app);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);

    bool busy() const { return _busy; }
    bool updating() const { return _updating; }
    bool scanOk() const { return _scanOk; }
    QString error() const { return _error.value_or(QString()); }
    bool hasStudio() const { return _studio.has_value(); }
    const QString& which() const { return _which; }
    QVariantList whichItems() const;
    QVariantList styleChips() const;
    QVariantList swatches() const;
    QString colourName() const;
    QVariantMap customise() const;
    QVariantList backgrounds() const;
    QVariantMap controllers() const;
    QVariantMap previewPanel() const;
    QVariantList previewCards() const;
    QVariantMap words() const;

    // Seams: the engine front (else ManagerExtrasApi::make over the model), the timers (else the system
    // clock's) and the question (else the confirmation dialog over the page).
    void setApi(std::shared_ptr<const ManagerExtrasApi> api);
    void useTimers(platform::ClockTimers& timers);
    void setConfirm(Confirm confirm) { _confirm = std::move(confirm); }

    const std::optional<Json>& studio() const { return _studio; }
    const Json& design() const { return _design; }
    const std::vector<Json>& cards() const { return _cards; }
    std::shared_ptr<const QrCardImages> pictures() const { return _pictures; }
    quint64 generation() const { return _generation; }
    bool previewPending() const { return _debounce.has_value(); }
    // The pictures the latest picture run loaded, applied or not; none before the first run ends.
    const std::optional<std::weak_ptr<const QrCardImages>>& lastLoadedPictures() const { return _lastLoaded; }

    // The page was made: the first load (once).
    Q_INVOKABLE void start();
    // "Try again": a load while there is no studio data, else a preview.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void chooseWhich(const QString& value);
    Q_INVOKABLE void chooseStyle(const QString& id);
    Q_INVOKABLE void pickColour(const QString& value);
    // A picker of the customise panel.
    Q_INVOKABLE void choose(const QString& designKey, const QString& id);
    // A field was made: its text starts from the design unless it has one already.
    Q_INVOKABLE void openField(const QString& designKey);
    // A field's whole text after an edit.
    Q_INVOKABLE void editField(const QString& designKey, const QString& text);
    Q_INVOKABLE void toggle(const QString& designKey, bool on);
    // An AI background entry, counted from 0.
    Q_INVOKABLE void chooseBackground(int index);
    Q_INVOKABLE void removeBackground();
    Q_INVOKABLE void createBackgrounds();
    // "Refresh preview".
    Q_INVOKABLE void refresh();
    // "pdf", "a4" or "png", shared from `place`.
    Q_INVOKABLE void exportCards(const QString& kind, QQuickItem* place);
    Q_INVOKABLE void save();
    // The page is gone: outstanding work applies nothing; pictures and fields are freed.
    Q_INVOKABLE void close();

    // The designer's operations, as the panels are given them.
    void _load();
    void _preview();
    void _schedulePreview();
    void _change(const QString& key, Json value);
    void _applyStyle(const Json& patch);
    void _art();
    void _export(const QString& kind, QQuickItem* place);
    void _save();

signals:
    void changed();
    void cardsChanged();
    // A snack bar was shown with this text.
    void snack(const QString& text);

private:
    struct Call;
    static QCoro::Task<void> runLoad(QPointer<QrDesignerState> self, Call call);
    static QCoro::Task<void> runPreview(QPointer<QrDesignerState> self, quint64 run, Call call, Json params,
                                        std::shared_ptr<QrCardPictureLoader> loader, QString origin);
    static QCoro::Task<void> runArt(QPointer<QrDesignerState> self, Call call, Json params, Confirm confirm,
                                    QString title, QString body, QString yes, QString no);
    static QCoro::Task<void> runExport(QPointer<QrDesignerState> self, QString kind,
                                       QPointer<QQuickItem> place,
                                       std::vector<std::shared_ptr<const Json>> docs,
                                       std::shared_ptr<const QrCardImages> pictures);
    static QCoro::Task<void> runSave(QPointer<QrDesignerState> self, Call call, Json params);
    static bool shown(const QPointer<QrDesignerState>& self) { return self && !self->_disposed; }

    Call callOf(const char* name) const;
    void fail(const std::exception_ptr& failure);
    // A load, background run, export or save ended: its failure (if any) shown, the controls free again.
    void endBusy(const std::exception_ptr& failure);
    void showSnack(const QString& text);
    void setControllersFromDesign();
    void cancelDebounce();
    void applyCards(std::vector<Json> cards, std::vector<std::shared_ptr<const Json>> docs,
                    std::shared_ptr<const QrCardImages> pictures, bool scanOk);
    platform::ClockTimers& timers();
    bool acting() const { return _busy || _disposed; }

    QPointer<harlune::ui::AppModel> _model{};
    qint64 _app = 0;
    QString _wording = QStringLiteral("en");
    QPointer<QQuickItem> _context{};
    std::shared_ptr<const ManagerExtrasApi> _api{};
    Confirm _confirm{};
    std::shared_ptr<QrCardPictureLoader> _loader{};

    std::optional<Json> _studio{};
    Json _design = Json::object();
    std::vector<Json> _cards{};
    std::vector<std::shared_ptr<const Json>> _docs{};
    std::shared_ptr<const QrCardImages> _pictures{};
    // Drawings of the first cards, made once per applied preview so the views repaint only then.
    std::vector<std::shared_ptr<const QrCardPicture>> _drawings{};
    std::map<QString, QString> _controllers{};
    QString _which = QStringLiteral("menu");
    std::optional<QString> _error{};
    bool _busy = false;
    bool _scanOk = false;
    bool _updating = false;
    bool _started = false;
    bool _disposed = false;
    quint64 _generation = 0;
    std::optional<quint64> _debounce{};
    std::optional<std::weak_ptr<const QrCardImages>> _lastLoaded{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    platform::ClockTimers* _timers = nullptr;
};

} // namespace brenvik
