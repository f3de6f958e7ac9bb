#pragma once

#include "brenvik_app/src/cloud/business/hub/offers_view.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// What the offers screen's editors share: the engine, wording and currency they are shown with, the menu
// their dish pickers read (loaded once an engine is set), the problems of fields that do not read, the save
// state and the view map rebuilt whenever any of it changes. A subclass builds the view and saves.
class BusinessFormState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY currencyChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QString& currency() const { return _currency; }
    void setCurrency(const QString& currency);
    QVariantMap view() const { return _view; }

    bool saving() const { return _saving; }
    const std::optional<QString>& saveError() const { return _saveError; }
    const QHash<QString, QString>& problems() const { return _problems; }
    const std::optional<BusinessMenu>& menu() const { return _menu; }

    Q_INVOKABLE void retryMenu();

    QCoro::Task<void> _loadMenu();

signals:
    void engineChanged();
    void wordingChanged();
    void currencyChanged();
    void formChanged();
    void viewChanged();
    // Saved (or taken off): the page closes.
    void closeRequested();

protected:
    explicit BusinessFormState(QObject* parent = nullptr);

    harlune::ui::AppModel* model() const;
    // A field changed: its problem (by key, when it has one) goes until the next save.
    void edited(const char* field = nullptr);
    template <typename T>
    void editField(T& field, const T& value, const char* problem = nullptr) {
        if (field == value)
            return;
        field = value;
        edited(problem);
    }
    // Where a save's failure is told: it becomes the shown save error.
    std::function<void(std::optional<QString>)> saveReport();
    void rebuild();
    // The map the page shows; called on every change (call rebuild() from the subclass's constructor).
    virtual QVariantMap buildView() const = 0;

    QPointer<QObject> _engine{};
    QString _wording = QStringLiteral("en");
    QString _currency = QStringLiteral("£");
    std::optional<BusinessMenu> _menu{};
    std::optional<QString> _photoBase{};
    std::optional<QString> _menuError{};
    bool _menuStarted = false;
    bool _saving = false;
    std::optional<QString> _saveError{};
    QHash<QString, QString> _problems{};
    QVariantMap _view{};
};

// The object the page hands over as JSON text; an empty object when the text is not one.
Json formObjectOf(const QString& text);

} // namespace brenvik
