#include "harlune_core/services/voice_engine/install_step.h"

#include "platform/process/child_process.h"

#include <QStringDecoder>

#include <memory>

namespace harlune {

namespace {

// Plenty for what an install step answers (a JSON object); more is dropped, never held.
constexpr qsizetype kMaxKeptOutput = 1024 * 1024;

} // namespace

QCoro::Task<std::optional<QByteArray>> runInstallStep(platform::ProcessCommand command,
                                                      std::function<void(const QString&)> log) {
    struct Output {
        // One decoder per channel: a character split between two pieces is completed by the next.
        QStringDecoder out{QStringDecoder::Utf8};
        QStringDecoder err{QStringDecoder::Utf8};
        QByteArray kept;
    };
    auto output = std::make_shared<Output>();
    platform::ChildProcess child;
    child.setOutputHandler([output, log](platform::OutputChannel channel, const QByteArray& piece) {
        const bool isOut = channel == platform::OutputChannel::standardOutput;
        if (isOut && output->kept.size() < kMaxKeptOutput)
            output->kept += piece.left(kMaxKeptOutput - output->kept.size());
        const QString text = QString((isOut ? output->out : output->err).decode(piece)).trimmed();
        if (!text.isEmpty())
            log(text);
    });
    try {
        co_await child.start(std::move(command));
    } catch (const platform::ProcessError& error) {
        log(error.message());
        co_return std::nullopt;
    }
    const platform::ProcessExit exit = co_await child.waitForExit();
    if (!exit.succeeded())
        co_return std::nullopt;
    co_return output->kept;
}

} // namespace harlune
