#pragma once

#include "brenvik_app/src/local_ai/menu_on_device.h"
#include "harlune_model/apps/menu/menu_reading.h"
#include "harlune_model/apps/menu_dish.h"
#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// Reads page pictures (base64) or a menu text into dishes: `first` is the number (from 1) of the first page
// among `total`; a text alone comes with no pages, first 1 and total 0. Fails with harlune::NoVision when no
// model can read pictures.
using MenuReading = std::function<QCoro::Task<std::vector<harlune::MenuDish>>(QStringList pages, QString text,
                                                                              int first, int total)>;

// Where a reading may run on this device: a chat function on the device's own model, or none.
using DeviceMenuHook = std::function<QCoro::Task<std::optional<DeviceChat>>()>;

// The reading of an AppModel: on this device when the start-up's on-device hook gives a chat function,
// else the engine's "apps.readMenu".
MenuReading menuReadingFor(harlune::ui::AppModel& model);
// The same with the on-device hook given; a null hook always asks the engine.
MenuReading menuReadingFor(harlune::ui::AppModel& model, DeviceMenuHook onDevice);

// The page pictures in order, at most 3 pages and 6,000,000 characters a batch; a larger page goes alone.
std::vector<QStringList> menuPageBatches(const QStringList& pictures);

// A menu being imported in the cloud client: pages, text, dishes read and the owner's edits, the reading
// with its progress and errors, and the checks before saving. Texts follow `wording` ("en", "fa",
// "faDigits").
class BusinessMenuDraft : public platform::Notifier {
    Q_OBJECT
public:
    enum class Phase { Choose, Reading, Review };
    Q_ENUM(Phase)

    static constexpr int batchPages = 3;
    static constexpr qsizetype batchCharacters = 6'000'000;

    explicit BusinessMenuDraft(QObject* parent = nullptr);

    Phase phase() const { return _phase; }
    void setPhase(Phase phase);
    std::vector<harlune::MenuPage>& pages() { return _pages; }
    const std::vector<harlune::MenuPage>& pages() const { return _pages; }
    QString text() const { return _text; }
    void setText(const QString& text);
    // Changing the dishes through this vector loses their keys when their number changes; the mutators
    // below keep them.
    std::vector<harlune::MenuDish>& dishes() { return _dishes; }
    const std::vector<harlune::MenuDish>& dishes() const { return _dishes; }
    // The key of each dish in order: a key is never given twice in one draft and stays with its dish
    // through the mutators below.
    const std::vector<quint64>& dishKeys() const;
    // The key of the dish at `index`; 0 (no dish's key) out of range.
    quint64 dishKey(int index) const;
    // The index of the dish with that key, or -1.
    int indexOfKey(quint64 key) const;
    // Every dish replaced, each with a fresh key; then changed().
    void setDishes(std::vector<harlune::MenuDish> dishes);
    // The dish at `index` (clamped to the list) with a fresh key; then changed(). Answers its key.
    quint64 insertDish(int index, harlune::MenuDish dish);
    // Nothing out of range; else the dish goes, then changed().
    void removeDish(int index);
    // Changes the dish in place (nothing out of range), then changed().
    void editDish(int index, const std::function<void(harlune::MenuDish&)>& edit);
    QString status() const { return _status; }
    double progress() const { return _progress; }
    const QStringList& errors() const { return _errors; }
    bool approved() const { return _approved; }
    void setApproved(bool approved);
    int readRun() const { return _readRun; }
    QString wording() const { return _wording; }
    void setWording(const QString& wording) { _wording = wording; }
    bool disposed() const { return _disposed; }

    std::vector<harlune::MenuDish> picked() const;
    bool hasInput() const;
    // Why the picked dishes cannot be saved yet; none when they can.
    std::optional<QString> problems() const;
    // "3 dishes · 2 categories".
    QString summary() const;

    // After every edit of dishes, categories or pages: clears the approval and tells listeners.
    virtual void changed();
    // Stops the reading under way; its late answers are dropped.
    void cancel();
    // Reads the pages in batches and then the text; never fails.
    QCoro::Task<void> read(MenuReading reader);

protected:
    void notify();
    // Dishes from a reading or a load: the list is new, so are the keys.
    void replaceDishes(std::vector<harlune::MenuDish> dishes);
    bool _disposed = false;

private:
    Phase _phase = Phase::Choose;
    std::vector<harlune::MenuPage> _pages;
    QString _text;
    std::vector<harlune::MenuDish> _dishes;
    // Kept as long as the dishes; renewed whole when a caller changed the vector's size directly.
    mutable std::vector<quint64> _keys;
    mutable quint64 _nextKey = 1;
    QString _status;
    double _progress = 0;
    QStringList _errors;
    bool _approved = false;
    int _readRun = 0;
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
