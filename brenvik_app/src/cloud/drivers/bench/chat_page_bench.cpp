// The chat page with a long conversation: 2,000 messages of text, voice notes and order references. How long
// the page takes from its creation to its first frame offscreen (the list makes only the bubbles on screen),
// and what a reload that brings one new message costs (one row inserted in place, never a reset). Run with
// QT_QPA_PLATFORM=offscreen.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/drivers/chat/chat_bubbles_model.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_page_state.h"
#include "brenvik_app/src/cloud/drivers/chat/team_chat_signals.h"
#include "brenvik_app/src/cloud/drivers/tests/scripted_team_chat.h"
#include "brenvik_app/src/cloud/ui/bench/first_frame_bench.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QSignalSpy>

namespace brenvik {
namespace {

using drivers_testing::ChatScript;
using drivers_testing::ScriptedChatOf;

constexpr int kBenchMessages = 2000;

// Ids run from 1 upwards, oldest first and one minute apart from a start three days ago. 2,000
// messages span a little over 33 hours, so every one lies in the past.
std::vector<ChatMessage> longConversation(int count) {
    std::vector<ChatMessage> messages;
    messages.reserve(static_cast<std::size_t>(count));
    const QDateTime start = QDateTime::currentDateTime().addDays(-3);
    for (int i = 0; i < count; ++i) {
        ChatMessage message;
        message.id = i + 1;
        message.fromDriver = i % 3 != 0;
        message.at = start.addSecs(i * 60);
        // Every tenth message (4, 14, 24 and so on) is a voice note without a body. This test
        // comes first, so message 14 is voice although it is also a multiple of 7.
        if (i % 10 == 4) {
            message.kind = QStringLiteral("voice");
            message.voiceMs = 4000 + i;
        } else {
            // Right-to-left text is mixed in so that bubbles of both directions are laid out.
            message.body = i % 7 == 0
                               ? QStringLiteral("رسیدم، دمِ در هستم %1").arg(i)
                               : QStringLiteral("Message %1: the order is on its way to the door.").arg(i);
        }
        // Multiples of 25 end in 0 or 5, never in 4, so order references fall on text messages
        // only.
        if (i % 25 == 0)
            message.order = OrderRef{1, 100 + i, QStringLiteral("Customer %1, %1 High St").arg(i)};
        // The newest five stay unread: with 2,000 messages, those with i from 1995 to 1999.
        if (i < count - 5)
            message.readAt = message.at;
        messages.push_back(std::move(message));
    }
    return messages;
}

// A page state holds pointers to the clock and timers in here, so this object must outlive the
// pages it makes. Both benchmarks declare it before the state for that reason.
struct BenchChat {
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    ControlApi api{QUrl(QStringLiteral("http://127.0.0.1:9"))};
    std::shared_ptr<ChatScript> script = std::make_shared<ChatScript>();

    std::unique_ptr<TeamChatPageState> page() {
        TeamChatSettings settings;
        // The script is shared with the chat, so a benchmark can replace the listed messages after
        // the page exists.
        settings.chat = std::make_shared<ScriptedChatOf<ManagerSideChat>>(script, api, QStringLiteral("biz"),
                                                                          QStringLiteral("d1"));
        settings.title = QStringLiteral("Dan Driver");
        settings.quickReplies = false;
        auto state = std::make_unique<TeamChatPageState>();
        state->useTimers(&timers, &clock);
        state->configure(std::move(settings));
        return state;
    }
};

void BM_LongChatToFirstFrame(benchmark::State& run) {
    BenchChat chat;
    chat.script->listed = longConversation(kBenchMessages);
    bench::OffscreenView view({420, 800});
    // Items the page creates asynchronously are then built between this window's frames.
    view.engine.setIncubationController(view.window.incubationController());
    std::unique_ptr<TeamChatPageState> state;
    bench::timeFirstFrames(
        run, view, [&] { state = chat.page(); },
        [&] {
            view.make("import QtQuick\nimport Brenvik.Drivers\nTeamChatPage {}",
                      {{QStringLiteral("state"), QVariant::fromValue<QObject*>(state.get())}});
            // Grabbing renders the scene and waits for the image, so the step ends only after a
            // frame has really been drawn.
            view.window.grabWindow();
        },
        "chat page, 2000 messages");
    // Read from the last state made; a value other than 2000 shows that the list did not load in
    // full.
    run.counters["messages"] = state->messages()->rowCount();
}
BENCHMARK(BM_LongChatToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReloadWithOneNewMessage(benchmark::State& run) {
    BenchChat chat;
    std::vector<ChatMessage> messages = longConversation(kBenchMessages);
    chat.script->listed = messages;
    std::unique_ptr<TeamChatPageState> state = chat.page();
    state->start();
    // The spies are attached after start(), so signals emitted during the start itself are not
    // counted.
    QSignalSpy resets(state->messages(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(state->messages(), &QAbstractItemModel::rowsInserted);
    qint64 next = kBenchMessages;
    for (auto _ : run) {
        // The new message copies the last one and differs only in its id, 2001 in the first pass.
        // The list therefore grows by one each pass and holds 2,050 after 50. Copying the whole
        // list into the script is part of the measured time.
        ChatMessage added = messages.back();
        added.id = ++next;
        messages.push_back(added);
        chat.script->listed = messages;
        state->load();
    }
    // setMessages emits no reset and puts one appended message in as a single run, so 0 resets and
    // 1 insert per reload are the expected figures.
    run.counters["resets"] = static_cast<double>(resets.count());
    run.counters["insertsPerReload"] =
        static_cast<double>(inserts.count()) / static_cast<double>(run.iterations());
    state->dispose();
}
BENCHMARK(BM_ReloadWithOneNewMessage)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
} // namespace brenvik

int main(int argc, char** argv) {
    return brenvik::bench::runOffscreen(argc, argv, [] { brenvik::chatOnScreen().set(std::nullopt); });
}
