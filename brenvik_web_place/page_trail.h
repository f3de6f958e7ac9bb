#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace brenvik {

class WebPlace;

// Which hub pages are open, and for whom, kept in the place under "pages" so that a restart soon after can
// open them again for the same person. Made only through std::make_shared: a tracked page keeps its trail.
class PageTrail : public std::enable_shared_from_this<PageTrail> {
public:
    // A page the previous run left open: "hub:orders" is the kind "hub" and the id "orders".
    struct Page {
        QString id;
        QString kind;

        bool operator==(const Page&) const = default;
    };

    // Reads what the previous run left in the place; a trail that cannot be read counts as none.
    explicit PageTrail(std::shared_ptr<WebPlace> place);

    // The process's trail, made on first use over the application's place.
    static std::shared_ptr<PageTrail> instance();
    // The next instance() is made afresh: the start-up calls it once it has installed the place.
    static void forgetInstance();

    // The hub pages the previous run left open for `who`, oldest first, each answered once; nothing for
    // anyone else. Binds the trail to `who` first.
    std::vector<Page> reopen(const QString& who);
    // A different person drops the pages open now, and with them the stored trail.
    void setWho(const QString& who);

    // Keeps the hub page `id` in the trail while `openPage()` (a QCoro::Task, typically: push the page
    // and wait until it is closed) runs, then hands on its result or its failure.
    template <typename Open>
    auto track(QString id, Open openPage) -> decltype(openPage()) {
        using Task = decltype(openPage());
        return run<typename TaskResult<Task>::type>(shared_from_this(), std::move(id), std::move(openPage));
    }

    const QString& who() const { return _who; }
    // The entries open now, oldest first.
    const QStringList& open() const { return _open; }

private:
    template <typename T>
    struct TaskResult;
    template <typename T>
    struct TaskResult<QCoro::Task<T>> {
        using type = T;
    };

    template <typename T, typename Open>
    static QCoro::Task<T> run(std::shared_ptr<PageTrail> self, QString id, Open openPage) {
        self->opened(id);
        std::exception_ptr failure;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
        try {
            QCoro::Task<T> task = openPage();
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result = true;
            } else {
                result.emplace(co_await std::move(task));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        self->closed(id);
        if (failure)
            std::rethrow_exception(failure);
        if constexpr (!std::is_void_v<T>)
            co_return std::move(*result);
    }

    void opened(const QString& id);
    void closed(const QString& id);
    void save();

    std::shared_ptr<WebPlace> _place;
    QStringList _left{};
    QString _leftWho{};
    QString _who{};
    QStringList _open{};
};

} // namespace brenvik
