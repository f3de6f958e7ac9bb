#pragma once

// The QR designer over a fake manager-extras front: every call is recorded, answered by the test's own
// function, and may be held until the test lets it go. Timers run on a manual clock.

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/business/qr_designer/qr_designer_screen.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/wakeup.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace brenvik::qr_testing {

struct ExtrasCall {
    QString name;
    qint64 app = 0;
    Json params;
};

// Answers by name; a name listed in `holding` waits for release().
class FakeExtras : public ManagerExtrasApi {
public:
    using Answer = std::function<Json(const Json& params)>;
    struct Shared {
        std::vector<ExtrasCall> calls;
        std::map<QString, Answer> answers;
        std::map<QString, bool> holding;
        std::vector<std::shared_ptr<platform::Wakeup>> gates;
    };

    FakeExtras()
        : _shared(std::make_shared<Shared>()) {}

    QCoro::Task<Json> call(QString name, qint64 app, Json params) const override {
        std::shared_ptr<Shared> shared = _shared;
        shared->calls.push_back({name, app, params});
        if (shared->holding[name]) {
            auto gate = std::make_shared<platform::Wakeup>();
            shared->gates.push_back(gate);
            co_await gate->wait();
        }
        const auto found = shared->answers.find(name);
        if (found == shared->answers.end())
            throw platform::UserError(QStringLiteral("No answer for ") + name);
        co_return found->second(params);
    }

    Shared& shared() const { return *_shared; }
    int count(const QString& name) const {
        int n = 0;
        for (const ExtrasCall& call : _shared->calls)
            n += call.name == name ? 1 : 0;
        return n;
    }
    // The last call of that name.
    ExtrasCall last(const QString& name) const {
        for (auto it = _shared->calls.rbegin(); it != _shared->calls.rend(); ++it) {
            if (it->name == name)
                return *it;
        }
        return {};
    }
    void release(std::size_t gate) { _shared->gates.at(gate)->wake(); }

private:
    std::shared_ptr<Shared> _shared;
};

// A card document of `w` by `h` mm with the given steps.
inline Json cardDoc(double w, double h, Json ops = Json::array()) {
    return Json{{"w", w}, {"h", h}, {"bleed", 3}, {"ops", std::move(ops)}};
}

// A preview answer: cards made of the documents, the check's "ok" and "fixed".
inline Json cardsAnswer(std::vector<Json> docs, std::optional<bool> ok = true, bool fixed = false) {
    Json cards = Json::array();
    for (Json& doc : docs)
        cards.push_back(Json{{"number", nullptr}, {"url", "https://olive.test/"}, {"doc", std::move(doc)}});
    Json answer{{"cards", std::move(cards)}};
    if (ok)
        answer["check"] = Json{{"ok", *ok}};
    answer["fixed"] = fixed;
    return answer;
}

// A studio answer as the engine makes one: three templates, two formats, two layouts and the tables.
inline Json studioAnswer(Json tables = Json::array(), Json collection = nullptr) {
    return Json{{"design", Json{{"template", "clean"},
                                {"format", "tent_a6"},
                                {"accent", "#1E6B52"},
                                {"cta", "Scan to order"},
                                {"photos", true}}},
                {"templates", Json::array({Json{{"id", "clean"}, {"name", "Simple"}},
                                           Json{{"id", "cafe"}, {"name", "Cafe"}},
                                           Json{{"id", "street"}, {"name", "Street"}}})},
                {"formats", Json::array({Json{{"id", "tent_a6"}, {"name", "Table tent"}},
                                         Json{{"id", "custom"}, {"name", "Your own size"}}})},
                {"layouts", Json::array({Json{{"id", "one"}, {"name", "One code"}},
                                         Json{{"id", "two"}, {"name", "Two codes"}}})},
                {"collection", std::move(collection)},
                {"tables", std::move(tables)},
                {"ai", Json{{"variations", 3}, {"price_pence", 250}}},
                {"origin", "https://olive.test"}};
}

// The bytes of a picture of one colour.
inline QByteArray pictureBytes(int width, int height, const char* format = "PNG", QColor colour = Qt::red) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QString dataUrl(const QByteArray& bytes) {
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// The designer over the fake front and a manual clock, loaded with the studio and its first preview.
class QrDesignerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        extras->shared().answers[QStringLiteral("qrStudio")] = [this](const Json&) { return studio; };
        extras->shared().answers[QStringLiteral("qrCards")] = [this](const Json&) { return cards; };
        state.setApi(extras);
        state.useTimers(timers);
        state.setApp(7);
        QObject::connect(&state, &QrDesignerState::snack,
                         [this](const QString& text) { snacks.append(text); });
    }

    // Loads the studio and waits for the first preview to be applied.
    void open() {
        state.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasStudio() && !state.updating() && !state.busy(); }));
    }
    // Moves the clock past the quiet time and runs the due timers.
    void quiet(std::chrono::milliseconds by = QrDesignerState::debounceTime) {
        clock.advance(by);
        timers.fireDue();
    }
    bool settled() {
        return QTest::qWaitFor([&] { return !state.updating() && !state.busy(); });
    }

    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::shared_ptr<FakeExtras> extras = std::make_shared<FakeExtras>();
    Json studio = studioAnswer();
    Json cards = cardsAnswer({cardDoc(148, 105)});
    QStringList snacks;
    QrDesignerState state;
};

} // namespace brenvik::qr_testing
