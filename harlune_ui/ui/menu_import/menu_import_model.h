#pragma once

#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "harlune_ui/ui/menu_import/menu_review_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace harlune {
struct TableSpec;
}

namespace harlune::ui {

class AppModel;
class FilePicker;

/** @brief Which optional parts the dish rows show, from the app's menu table. */
struct MenuColumns {
    bool large{true};
    bool allergens{true};
    bool photo{true};
};
/** @brief No table shows everything; else a "price_large" field, an "allergens" field and a public
 * image field. */
MenuColumns menuColumnsOf(const TableSpec* table);

/** @brief A menu-reading function as a value a view can hold. */
class MenuReadingSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the host.")
public:
    explicit MenuReadingSource(MenuReading reading, QObject* parent = nullptr)
        : QObject(parent)
        , _reading(std::move(reading)) {}
    const MenuReading& reading() const { return _reading; }

private:
    MenuReading _reading{};
};

/**
 * @brief The menu import view's state over the host's draft: the chooser's actions (photos, a PDF, the
 * reading), the review's rows and filter, and the columns the rows show.
 */
class MenuImportModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(harlune::ui::MenuDraft* draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QObject* reading READ reading WRITE setReading NOTIFY readingChanged)
    /** @brief The AppModel that shows snacks; without one they go out as snack(). */
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    /** @brief The item file choosers open over. */
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QString currency READ currency WRITE setCurrency NOTIFY columnsChanged)
    Q_PROPERTY(bool showLarge READ showLarge WRITE setShowLarge NOTIFY columnsChanged)
    Q_PROPERTY(bool showAllergens READ showAllergens WRITE setShowAllergens NOTIFY columnsChanged)
    Q_PROPERTY(bool showPhoto READ showPhoto WRITE setShowPhoto NOTIFY columnsChanged)
    Q_PROPERTY(harlune::ui::MenuReviewModel* review READ review CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /** @brief Every text the views show, by name (menu_import_words). */
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    static QVariantMap words();
    explicit MenuImportModel(QObject* parent = nullptr);
    ~MenuImportModel() override;

    MenuDraft* draft() const { return _draft; }
    void setDraft(MenuDraft* draft);
    QObject* reading() const { return _reading; }
    void setReading(QObject* reading);
    /** @brief Sets the reading function directly (C++ hosts and tests). */
    void setReader(MenuReading reader);
    QObject* model() const;
    void setModel(QObject* model);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);
    /** @brief The file chooser (tests put their own); a Qt Quick one over `view` otherwise. */
    void setPicker(FilePicker* picker) { _picker = picker; }
    QString currency() const { return _currency; }
    void setCurrency(const QString& currency);
    bool showLarge() const { return _columns.large; }
    void setShowLarge(bool on);
    bool showAllergens() const { return _columns.allergens; }
    void setShowAllergens(bool on);
    bool showPhoto() const { return _columns.photo; }
    void setShowPhoto(bool on);
    void setColumns(MenuColumns columns);
    MenuReviewModel* review() const { return _review; }
    bool busy() const { return _busy; }

    Q_INVOKABLE void choosePhotos();
    Q_INVOKABLE void choosePdf();
    Q_INVOKABLE void readMenu();
    /** @brief A photo for the dish of that review row. */
    Q_INVOKABLE void pickDishPhoto(int row);
    Q_INVOKABLE bool addCategory(const QString& name);
    /** @brief A data address of the picked page's picture, for its thumbnail. */
    Q_INVOKABLE QString pageSource(int index) const;

    QCoro::Task<void> photos();
    QCoro::Task<void> pdf();
    QCoro::Task<void> read();
    QCoro::Task<void> dishPhoto(int row);

Q_SIGNALS:
    void draftChanged();
    void readingChanged();
    void modelChanged();
    void viewChanged();
    void columnsChanged();
    void busyChanged();
    void snack(const QString& text);

private:
    void tell(const QString& text);
    FilePicker* picker();
    void setBusy(bool busy);

    QPointer<MenuDraft> _draft{};
    QPointer<QObject> _reading{};
    MenuReading _reader{};
    QPointer<AppModel> _model{};
    QPointer<QQuickItem> _view{};
    FilePicker* _picker{nullptr};
    std::unique_ptr<FilePicker> _ownPicker{};
    QString _currency{QStringLiteral("£")};
    MenuColumns _columns{};
    MenuReviewModel* _review{nullptr};
    bool _busy{false};
};

} // namespace harlune::ui
