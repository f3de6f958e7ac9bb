#pragma once

#include "platform/core/notifier.h"
#include "platform/desktop/url_opener.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// The dining-room screen's address and code from the engine ("business.screen"); `reset` has the engine
// issue a new code, after which screens with the old one stop showing orders. The code is an access code:
// it is shown, never logged or kept.
struct ScreenCode {
    QString code{};
    QString url{};
};

// The address as the sheet shows it: without its leading "https://", any other address unchanged.
QString shownScreenAddress(const QString& url);

// The sheet's state: the screen once loaded, the last failure, and whether a fetch runs.
class ScreenSheetState : public platform::Notifier {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScreenSheetState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(QString shownUrl READ shownUrl NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool making READ making NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(QString openStep READ openStep NOTIFY changed)
    Q_PROPERTY(QString codeStep READ codeStep NOTIFY changed)
    Q_PROPERTY(QString openLabel READ openLabel NOTIFY changed)
    Q_PROPERTY(QString kitchenLabel READ kitchenLabel NOTIFY changed)
    Q_PROPERTY(QString resetLabel READ resetLabel NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString loadingLabel READ loadingLabel NOTIFY changed)

public:
    explicit ScreenSheetState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool loaded() const { return _screen.has_value(); }
    QString code() const { return _screen ? _screen->code : QString(); }
    QString url() const { return _screen ? _screen->url : QString(); }
    // The address without its leading "https://".
    QString shownUrl() const;
    const QString& error() const { return _error; }
    bool making() const { return _making; }
    QString heading() const;
    QString intro() const;
    QString openStep() const;
    QString codeStep() const;
    QString openLabel() const;
    QString kitchenLabel() const;
    QString resetLabel() const;
    QString note() const;
    QString loadingLabel() const;

    // Where "Open the screen" sends the address: the system's browser unless a test gives another.
    void setOpener(platform::UrlOpener opener) { _opener = std::move(opener); }

    // The first showing loads; later ones do not.
    Q_INVOKABLE void start();
    // Opens the full address outside; nothing before the screen is known.
    Q_INVOKABLE void openScreen();
    // Closes the sheet, then the kitchen view opens (the opener listens to kitchenRequested).
    Q_INVOKABLE void kitchen();
    // Asks over `context` before making a new code; refusing sends nothing.
    Q_INVOKABLE void reset(QQuickItem* context);
    [[nodiscard]] QCoro::Task<void> loadScreen(bool reset = false);
    [[nodiscard]] QCoro::Task<void> resetting(QQuickItem* context);

signals:
    void closeRequested();
    void kitchenRequested();

private:
    QPointer<QObject> _engine;
    QString _wording = QStringLiteral("en");
    std::optional<ScreenCode> _screen{};
    QString _error{};
    bool _making = false;
    bool _started = false;
    platform::UrlOpener _opener;
};

// Opens the sheet over the window of `context` on `engine` (the business's engine model) and completes when
// it closes; `onKitchen` runs after it closed for the kitchen view.
QCoro::Task<void> showScreenSheet(QQuickItem* context, QObject* engine, std::function<void()> onKitchen);

} // namespace brenvik
