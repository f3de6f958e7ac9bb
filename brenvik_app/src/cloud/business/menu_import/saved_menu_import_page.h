#pragma once

#include "brenvik_app/src/cloud/business/menu_import/business_menu_draft.h"
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_review_model.h"
#include "harlune_ui/ui/menu_import/menu_import_model.h"
#include "harlune_ui/ui/shared/photo_pick.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

class MenuPhotoListState;
class SavedMenuDraft;

// The page "Add your menu": makes and loads the saved draft of one app, reads pages and text, shows the
// stored photos, and saves the ticked dishes into the app's menu, adding to or replacing the dishes there.
class SavedMenuImportPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    Q_PROPERTY(qint64 appId READ appId WRITE setAppId NOTIFY changed)
    Q_PROPERTY(QString readHash READ readHash WRITE setReadHash NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // "choose", "reading" or "review".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString photoError READ photoErrorText NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QStringList errors READ errors NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(int pickedCount READ pickedCount NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    // Each page's picture as a data address, empty for a page that is no picture.
    Q_PROPERTY(QStringList pagePictures READ pagePictures NOTIFY changed)
    // The pages' numbers from 1 in the wording's digits.
    Q_PROPERTY(QStringList pageNumbers READ pageNumbers NOTIFY changed)
    Q_PROPERTY(bool hasInput READ hasInput NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    // Each dish: "key", "name", "price" and "priceLarge" (texts, two decimals), "category", "keep",
    // "missingPrice".
    Q_PROPERTY(QVariantList dishes READ dishes NOTIFY changed)
    // The review's category heads and dish rows (only ticked dishes without a price while `onlyPriceless`).
    Q_PROPERTY(SavedMenuReviewModel* review READ review CONSTANT)
    Q_PROPERTY(int pricelessCount READ pricelessCount NOTIFY changed)
    Q_PROPERTY(bool onlyPriceless READ onlyPriceless WRITE setOnlyPriceless NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    // The add-or-replace question while it waits for the owner.
    Q_PROPERTY(bool asking READ asking NOTIFY changed)
    Q_PROPERTY(QString askText READ askText NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
    // The draft's dishes were approved as they stand; any change clears it.
    Q_PROPERTY(bool approved READ approved NOTIFY changed)
    // The large price is asked for: the menu has a "price_large" field, or there is no menu table.
    Q_PROPERTY(bool showLargePrice READ showLargePrice NOTIFY changed)
    // The sign shown before prices: the app's site setting "currency", "£" when it has none.
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    // The allergens are asked for: the menu has an "allergens" field, or there is no menu table.
    Q_PROPERTY(bool showAllergens READ showAllergens NOTIFY changed)
    // Dishes get photos: a field of the menu is a picture not limited to managers, or there is no menu table.
    Q_PROPERTY(bool showPhotos READ showPhotos NOTIFY changed)
    Q_PROPERTY(MenuPhotoListState* photoList READ photoList CONSTANT)

public:
    explicit SavedMenuImportPageState(QObject* parent = nullptr);
    ~SavedMenuImportPageState() override;

    QObject* modelObject() const;
    void setModelObject(QObject* model);
    qint64 appId() const { return _appId; }
    void setAppId(qint64 id);
    QString readHash() const { return _readHash; }
    void setReadHash(const QString& hash);
    QString wording() const { return _wording; }
    void setWording(const QString& wording);

    bool loading() const { return _loading; }
    QString error() const { return _error; }
    bool saving() const { return _saving; }
    QString phase() const;
    QString photoErrorText() const;
    QString status() const;
    double progress() const;
    QStringList errors() const;
    QString summary() const;
    QString problem() const;
    int pickedCount() const;
    int pageCount() const;
    QStringList pagePictures() const;
    QStringList pageNumbers() const;
    bool hasInput() const;
    QString text() const;
    void setText(const QString& text);
    QVariantList dishes() const;
    SavedMenuReviewModel* review() const { return _review; }
    int pricelessCount() const;
    bool onlyPriceless() const { return _onlyPriceless; }
    void setOnlyPriceless(bool on);
    bool canSave() const;
    QString saveLabel() const;
    bool asking() const { return _asking; }
    QString askText() const { return _askText; }
    QVariantMap texts() const;
    bool approved() const;
    bool showLargePrice() const { return _columns.large; }
    QString currency() const { return _currency; }
    bool showAllergens() const { return _columns.allergens; }
    bool showPhotos() const { return _columns.photo; }
    // Replaces what the menu table decided (tests).
    void setColumns(harlune::ui::MenuColumns columns);
    MenuPhotoListState* photoList() const { return _photoList; }

    SavedMenuDraft* draft() const { return _draft.get(); }
    // Replaces the engine's reading (tests).
    void setReading(MenuReading reading) { _reading = std::move(reading); }
    // Replaces the photo dialog (tests); the page does not own it.
    void setPicker(harlune::ui::FilePicker* picker) { _picker = picker; }

    // Makes the draft once the model and app are set, and loads it.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void read();
    Q_INVOKABLE void cancelReading();
    Q_INVOKABLE void showDishes();
    Q_INVOKABLE void readMorePages();
    Q_INVOKABLE void retryPhotos();
    // Dish edits by the dish's key (a review row's "rowKey"); nothing for a key of no dish. The texts stay
    // in the dish's row as typed.
    Q_INVOKABLE void setKeep(const QString& key, bool keep);
    Q_INVOKABLE void setName(const QString& key, const QString& name);
    Q_INVOKABLE void setPrice(const QString& key, const QString& price);
    Q_INVOKABLE void setPriceLarge(const QString& key, const QString& price);
    Q_INVOKABLE void setDescription(const QString& key, const QString& description);
    Q_INVOKABLE void setAllergens(const QString& key, const QString& allergens);
    // One photo picked over `context` becomes the dish's photo (made fit for sending).
    Q_INVOKABLE void pickDishPhoto(const QString& key, QQuickItem* context);
    // The photo as sent (base64); empty clears it.
    Q_INVOKABLE void setDishPhoto(const QString& key, const QString& photo);
    Q_INVOKABLE void removePage(int index);
    // Every dish of category `from` gets `to` trimmed, so two categories may merge.
    Q_INVOKABLE void renameCategory(const QString& from, const QString& to);
    // A new empty ticked dish right after the last dish of `category`.
    Q_INVOKABLE void addDishTo(const QString& category);
    // A new empty ticked dish of the category `name` trimmed at the end; nothing for a blank name.
    Q_INVOKABLE void addCategory(const QString& name);
    Q_INVOKABLE void moveDish(const QString& key, const QString& category);
    Q_INVOKABLE void deleteDish(const QString& key);
    // "vegetarian", "vegan", "gluten_free" or "spicy".
    Q_INVOKABLE void toggleFlag(const QString& key, const QString& flag);
    // The file dialogs over `context`: photos (several) and one PDF.
    Q_INVOKABLE void choosePhotos(QQuickItem* context);
    Q_INVOKABLE void choosePdf(QQuickItem* context);
    Q_INVOKABLE void save();
    // The owner's answer to the add-or-replace question: "replace", "add" or anything else for none.
    Q_INVOKABLE void answer(const QString& choice);
    // The page closed: the draft is disposed of and no answer touches the page any more.
    Q_INVOKABLE void close();

    QCoro::Task<void> restore();
    QCoro::Task<void> runSave();
    // Adds page pictures (base64) up to 12 pages in all; answers how many were taken.
    int addPages(const std::vector<harlune::MenuPage>& pages);
    // Picked photos as pages (made fit for sending), up to 12 pages in all.
    QCoro::Task<void> addPhotos(QList<harlune::ui::PickedPhoto> photos);
    // A PDF's picture pages (up to 12 pages in all) and its text.
    QCoro::Task<void> addPdf(QByteArray bytes, QString name);

signals:
    void changed();
    void askAnswered(QString choice);
    // The save finished and the page should close.
    void finished();

private:
    harlune::ui::AppModel* appModel() const;
    void toast(const QString& text);
    MenuReading reading();
    // The draft's index of the dish with that key; -1 for none.
    int dishIndex(const QString& key) const;
    void editDish(const QString& key, const std::function<void(harlune::MenuDish&)>& edit);
    // Keeps the typed text in the row, then edits the dish.
    void editTyped(const QString& key, SavedMenuReviewModel::Role field, const QString& text,
                   const std::function<void(harlune::MenuDish&)>& edit);

    QPointer<QObject> _model;
    qint64 _appId = 0;
    QString _readHash;
    QString _wording = QStringLiteral("en");
    bool _loading = true;
    QString _error;
    bool _saving = false;
    bool _asking = false;
    QString _askText;
    bool _closed = false;
    bool _onlyPriceless = false;
    std::optional<bool> _hasMenuTable;
    harlune::ui::MenuColumns _columns;
    QString _currency = QStringLiteral("£");
    std::unique_ptr<SavedMenuDraft> _draft;
    MenuPhotoListState* _photoList = nullptr;
    SavedMenuReviewModel* _review = nullptr;
    MenuReading _reading;
    harlune::ui::FilePicker* _picker = nullptr;
};

} // namespace brenvik
