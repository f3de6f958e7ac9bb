#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace platform::testing {

// Captures the messages of one logging category while it lives, of one type when `only` is given (one
// capture at a time, on the test thread).
class CategoryMessages {
public:
    explicit CategoryMessages(QByteArray category, std::optional<QtMsgType> only = std::nullopt)
        : _category(std::move(category))
        , _only(only) {
        current() = this;
        _previous = qInstallMessageHandler(&CategoryMessages::handle);
    }
    ~CategoryMessages() {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    CategoryMessages(const CategoryMessages&) = delete;
    CategoryMessages& operator=(const CategoryMessages&) = delete;

    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (current() && context.category && current()->_category == context.category &&
            (!current()->_only || *current()->_only == type))
            current()->lines.append(text);
    }
    static CategoryMessages*& current() {
        static CategoryMessages* messages = nullptr;
        return messages;
    }

    QByteArray _category;
    std::optional<QtMsgType> _only;
    QtMessageHandler _previous = nullptr;
};

} // namespace platform::testing
