#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

namespace harlune::testing {

// Captures the messages of one logging category while it lives (one capture at a time, on the test thread).
class CategoryMessages {
public:
    explicit CategoryMessages(QByteArray category)
        : _category(std::move(category)) {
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
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (current() && context.category && current()->_category == context.category)
            current()->lines.append(text);
    }
    static CategoryMessages*& current() {
        static CategoryMessages* messages = nullptr;
        return messages;
    }

    QByteArray _category;
    QtMessageHandler _previous = nullptr;
};

} // namespace harlune::testing
