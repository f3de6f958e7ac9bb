#pragma once

#include "harlune_model/apps/menu/menu_reading.h"
#include "harlune_model/apps/menu_dish.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace harlune::ui {

/**
 * @brief Reads menu pages or text into dishes: `first` is the number (from 1) of the first of `photos`
 * among the `total` pages of the whole menu; a text alone comes with no photos, first 1 and total 0.
 * Answers the dishes as JSON objects (read with MenuDish::fromJson); fails with NoVision when no model
 * here can read pictures.
 */
using MenuReading =
    std::function<QCoro::Task<std::vector<Json>>(int first, QStringList photos, QString text, int total)>;

/** @brief The reading function of an engine's apps service: its readMenu, as it is. */
class AppsApi;
MenuReading menuReadingOf(AppsApi& apps);

/**
 * @brief One menu being read and checked: the picked pages, the pasted text, the dishes read so far and
 * the state of the reading. The host owns it, so the import survives its views; every view follows it
 * through changed(). Dishes carry a stable key each, so a view can follow a dish across moves.
 */
class MenuDraft : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The host owns the draft.")
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* text READ text CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(int dishCount READ dishCount NOTIFY changed)
    Q_PROPERTY(int pickedCount READ pickedCount NOTIFY changed)
    /** @brief What the reading is doing; empty while not reading. */
    Q_PROPERTY(QString progress READ progress NOTIFY changed)
    /** @brief Share of the reading done, 0 to 1; 0 while no share is known. */
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QStringList problems READ problems NOTIFY changed)
    Q_PROPERTY(bool approved READ approved WRITE setApproved NOTIFY changed)
    Q_PROPERTY(int reads READ reads NOTIFY changed)
    Q_PROPERTY(bool hasInput READ hasInput NOTIFY changed)
    /** @brief Why the dishes cannot be approved as they stand; empty when they can. */
    Q_PROPERTY(QString problem READ problemText NOTIFY changed)
    /** @brief "12 dishes in 3 categories; 2 without a price". */
    Q_PROPERTY(QString summary READ summary NOTIFY changed)

public:
    enum class Phase { Choose, Reading, Review };
    Q_ENUM(Phase)

    static constexpr int maxPages = 12;
    static constexpr int batchPages = 3;
    static constexpr qsizetype batchCharacters = 6'000'000;

    explicit MenuDraft(QObject* parent = nullptr);
    /** @brief A draft of dishes already read starts in the review. */
    explicit MenuDraft(std::vector<MenuDish> dishes, QObject* parent = nullptr);
    ~MenuDraft() override;

    Phase phase() const { return _phase; }
    /** @brief Switching views: notifies only. */
    Q_INVOKABLE void setPhase(harlune::ui::MenuDraft::Phase phase);
    TextController* text() const { return _text; }

    const std::vector<MenuPage>& pages() const { return _pages; }
    int pageCount() const { return static_cast<int>(_pages.size()); }
    /** @brief Appends pages up to 12 in all (the rest are dropped), then markChanged(). Answers how many
     * were taken. */
    int addPages(std::vector<MenuPage> pages);
    /** @brief Takes one page off; notifies only. */
    Q_INVOKABLE void removePage(int index);

    const std::vector<MenuDish>& dishes() const { return _dishes; }
    int dishCount() const { return static_cast<int>(_dishes.size()); }
    /** @brief The stable key of the dish at `index`; a key is never given twice in one draft. */
    quint64 dishKey(int index) const { return _entries.at(static_cast<std::size_t>(index)).key; }
    /** @brief Goes up with every edit of that dish. */
    quint64 dishRevision(int index) const { return _entries.at(static_cast<std::size_t>(index)).revision; }
    /** @brief The index of the dish with that key, or -1. */
    int indexOfKey(quint64 key) const;
    /** @brief Replaces every dish (fresh keys); markChanged(). */
    void setDishes(std::vector<MenuDish> dishes);
    /** @brief Changes one dish in place, then markChanged(). */
    void editDish(int index, const std::function<void(MenuDish&)>& edit);
    void insertDish(int index, MenuDish dish);
    void removeDish(int index);
    /** @brief Every dish of category `from` (as it is) gets `to` trimmed, so categories may merge. */
    void renameCategory(const QString& from, const QString& to);
    /** @brief A new empty ticked dish right after the last dish of `category`, or first when none has it. */
    void addDishTo(const QString& category);
    /** @brief A new empty ticked dish of `name` trimmed at the end; nothing for an empty name. */
    Q_INVOKABLE bool addCategory(const QString& name);

    QString progress() const { return _progress; }
    double fraction() const { return _fraction; }
    QStringList problems() const { return _problems; }
    bool approved() const { return _approved; }
    void setApproved(bool approved);
    int reads() const { return _reads; }

    /** @brief The ticked dishes, in order. */
    std::vector<MenuDish> picked() const;
    int pickedCount() const;
    /** @brief A page is picked, or the pasted text holds more than spaces. */
    bool hasInput() const;
    QString problemText() const;
    QString summary() const;

    /** @brief After every change of the dishes or the pages: clears the approval and notifies. */
    Q_INVOKABLE void markChanged();
    /** @brief Stops the reading under way (its late answer is dropped): back to the dishes, or to the
     * chooser when there are none. */
    Q_INVOKABLE void cancel();
    /**
     * @brief Reads the pages (in batches) and then the pasted text with `reader`, one request at a time,
     * merging what it finds into the dishes. A failed step adds a problem and the reading goes on; NoVision
     * skips the remaining pages. A reading overtaken by cancel() or a newer read changes nothing more.
     * Never fails.
     */
    QCoro::Task<void> read(MenuReading reader);

private:
    struct Entry {
        quint64 key{0};
        quint64 revision{0};
    };
    Entry newEntry();
    void notify();

    Phase _phase{Phase::Choose};
    std::vector<MenuPage> _pages{};
    TextController* _text{nullptr};
    std::vector<MenuDish> _dishes{};
    std::vector<Entry> _entries{};
    quint64 _nextKey{1};
    QString _progress{};
    double _fraction{0};
    QStringList _problems{};
    bool _approved{false};
    int _reads{0};
};

/** @brief Why the reviewed dishes cannot be approved, or none when they can. */
std::optional<QString> menuProblem(const MenuDraft& draft);
/** @brief The page pictures in order, grouped by at most 3 pages and 6,000,000 characters a batch; a page
 * larger than that forms a batch alone. No empty batch. */
std::vector<QStringList> pageBatches(const QStringList& pictures);
/** @brief A failure's text as the owner reads it: without a leading "SomethingError: ", and a dropped
 * connection said plainly. */
QString cleanedReason(const QString& text);

} // namespace harlune::ui
