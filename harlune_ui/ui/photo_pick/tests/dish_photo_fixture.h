#pragma once

#include "harlune_model/apps/menu_dish.h"
#include "harlune_ui/ui/photo_pick/dish_photo_cell_model.h"
#include "harlune_ui/ui/photo_pick/photo_chooser.h"

#include <QBuffer>
#include <QColor>
#include <QCoro/QCoroSignal>
#include <QImage>
#include <QObject>
#include <QSignalSpy>

#include <memory>

namespace harlune::ui::testing {

/** A chooser whose answer the test gives, at once or later (the pick waits for answer()). */
class PickGate : public QObject {
    Q_OBJECT
public:
    void answer(QList<PickedPhoto> photos) {
        _photos = std::move(photos);
        _answered = true;
        Q_EMIT answered();
    }
    int asked{0};

    static QCoro::Task<QList<PickedPhoto>> wait(std::shared_ptr<PickGate> gate) {
        ++gate->asked;
        if (!gate->_answered)
            co_await qCoro(gate.get(), &PickGate::answered);
        // A copy: co_return would move the gate's photos out of it.
        QList<PickedPhoto> photos = gate->_photos;
        co_return photos;
    }
    static PhotoChooser chooser(const std::shared_ptr<PickGate>& gate) {
        return [gate]() { return wait(gate); };
    }

Q_SIGNALS:
    void answered();

private:
    QList<PickedPhoto> _photos{};
    bool _answered{false};
};

/**
 * Stands in for a dish row: owns the dish, and its edit operation applies a change, rebuilds the cell and
 * counts the change the page would save.
 */
class FakeDishRow {
public:
    explicit FakeDishRow(std::string photo, DishPhotoWording wording = DishPhotoWording::desktop(),
                         std::string name = "Margherita")
        : FakeDishRow(dishOf(std::move(name), std::move(photo)), std::move(wording)) {}
    FakeDishRow(MenuDish start, DishPhotoWording wording)
        : dish(std::move(start)) {
        cell = std::make_unique<DishPhotoCellModel>(this->dish, std::move(wording), PickGate::chooser(gate),
                                                    [this](const std::function<void(MenuDish&)>& change) {
                                                        change(this->dish);
                                                        if (cell)
                                                            cell->setDish(this->dish);
                                                        ++changes;
                                                    });
    }

    static MenuDish dishOf(std::string name, std::string photo) {
        MenuDish made;
        made.category = "Pizzas";
        made.name = std::move(name);
        made.photo = std::move(photo);
        made.price = 900;
        return made;
    }

    MenuDish dish{};
    int changes{0};
    std::shared_ptr<PickGate> gate{std::make_shared<PickGate>()};
    std::unique_ptr<DishPhotoCellModel> cell{};
};

inline QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return out;
}

inline QImage filled(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

inline std::string base64Of(const QByteArray& bytes) {
    return bytes.toBase64().toStdString();
}

/** Waits until a picture the cell is decoding shows or turns out unreadable. */
inline bool settled(DishPhotoCellModel& cell) {
    QSignalSpy spy(&cell, &DishPhotoCellModel::changed);
    while (cell.state() == DishPhotoCellModel::State::Picture && !cell.pictureShown()) {
        if (!spy.wait(10000))
            return false;
    }
    return true;
}

} // namespace harlune::ui::testing
