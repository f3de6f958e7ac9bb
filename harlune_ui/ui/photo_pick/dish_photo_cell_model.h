#pragma once

#include "harlune_model/apps/menu_dish.h"
#include "harlune_ui/ui/photo_pick/dish_photo_wording.h"
#include "harlune_ui/ui/photo_pick/photo_chooser.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace harlune::ui {

/**
 * @brief The photo cell of one dish row: what its square shows for the dish's photo, and the pick and
 * remove commands. The cell changes the dish only through its row's edit operation, which applies the
 * change, rebuilds the row (handing the cell the new dish through setDish) and reports the change, so the
 * page saves its draft. Once disposed (or destroyed) the cell never calls its row again, so a pick that
 * ends after the row is gone touches nothing.
 */
class DishPhotoCellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its dish row.")
    /** @brief "dish-photo-" and the dish's name: the square's key. */
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(State state READ state NOTIFY changed)
    /** @brief The decoded picture fills the square. */
    Q_PROPERTY(bool pictureShown READ pictureShown NOTIFY changed)
    /** @brief The kit icon in the square; empty when the square shows a picture or is loading one. */
    Q_PROPERTY(QString iconName READ iconName NOTIFY changed)
    /** @brief The text under the icon; empty when there is none. */
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    /** @brief What a screen reader calls the square: the caption, or the word for a photo under a picture. */
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(bool removeShown READ removeShown NOTIFY changed)
    Q_PROPERTY(QString removeText READ removeText CONSTANT)

public:
    enum class State {
        Empty,      // no photo
        Reference,  // a photo stored elsewhere (a file, an address, a stock photo): not fetched here
        Picture,    // inline picture data, decoded or being decoded
        NotBase64,  // inline text that is not base64
        Unreadable, // base64 of bytes that are no image
    };
    Q_ENUM(State)

    /** @brief Applies a change to the row's dish, rebuilds the row and reports the change. */
    using Edit = std::function<void(const std::function<void(MenuDish&)>& change)>;

    /** @brief The width a picked photo is kept within. */
    static constexpr int uploadWidth = 1280;
    /** @brief The side of the decoded square: the 64-pixel square at twice the pixel density. */
    static constexpr int pictureSide = 128;

    DishPhotoCellModel(MenuDish dish, DishPhotoWording wording, PhotoChooser chooser, Edit edit,
                       QObject* parent = nullptr);

    /** @brief The row was rebuilt around this dish. */
    void setDish(MenuDish dish);
    const MenuDish& dish() const { return _dish; }
    /** @brief The row is gone: later picks and removals change nothing. */
    void dispose();
    bool disposed() const { return _disposed; }

    QString key() const;
    State state() const { return _state; }
    bool pictureShown() const { return _state == State::Picture && !_picture.isNull(); }
    QString iconName() const;
    QString caption() const;
    QString accessibleName() const;
    bool removeShown() const { return !_dish.photo.empty(); }
    QString removeText() const { return _wording.remove; }
    /** @brief The picture cover-fitted into a square of pictureSide; the old one stays while a new one
     * decodes. */
    QImage picture() const { return _picture; }

    /** @brief Asks for one photo and makes it the dish's photo (fitted for upload). */
    Q_INVOKABLE void pick();
    /** @brief Empties the dish's photo. */
    Q_INVOKABLE void remove();

    /** @brief The pick itself, for callers that await it. */
    QCoro::Task<void> pickPhoto();

    /** @brief The picture in `bytes` cover-fitted into a square of `side`; null when it is no image. */
    static QImage coverSquare(const QByteArray& bytes, int side);

Q_SIGNALS:
    void changed();
    /** @brief A pick failed with this sentence; the dish is unchanged. */
    void pickFailed(const QString& message);

private:
    void classify();
    QCoro::Task<void> decode(QByteArray bytes, quint64 generation);
    void edit(const std::function<void(MenuDish&)>& change);

    MenuDish _dish{};
    DishPhotoWording _wording{};
    PhotoChooser _chooser{};
    Edit _edit{};
    bool _disposed{false};
    State _state{State::Empty};
    QImage _picture{};
    // Counts the photos shown, so a decode that ends after the photo changed again is dropped.
    quint64 _generation{0};
};

} // namespace harlune::ui
