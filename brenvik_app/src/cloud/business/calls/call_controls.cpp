/*
 * Adapts the shared call controls model to the business screens: each change of the model or of
 * the wording rebuilds the whole item list, with labels translated and some disabled buttons
 * turned into plain states. Presses go straight to the model, whose signals then bring the next
 * rebuild.
 */
#include "brenvik_app/src/cloud/business/calls/call_controls.h"

#include "brenvik_app/src/cloud/business/calls/live_words.h"
#include "brenvik_app/src/views/wordmark.h"

#include <QVariantMap>

namespace brenvik {

QString controlLabel(const QString& wording, const QString& label) {
    static const QString onAs = QStringLiteral("On the call as ");
    static const QString micOn = QStringLiteral(" · microphone on");
    // The name in the middle varies, so the whole label can't be looked up as one phrase. "On the
    // call as Ana · microphone on" is split into its fixed ends, which are translated, and "Ana",
    // which is kept.
    if (persianWording(wording) && label.startsWith(onAs) && label.endsWith(micOn)) {
        const QString name = label.mid(onAs.size(), label.size() - onAs.size() - micOn.size());
        return liveWord(wording, onAs) + name + liveWord(wording, micOn);
    }
    return liveWord(wording, label);
}

BusinessCallControls::BusinessCallControls(QObject* parent)
    : QObject(parent) {
    connect(&_controls, &harlune::ui::CallControlsModel::changed, this, &BusinessCallControls::redraw);
    connect(&_controls, &harlune::ui::CallControlsModel::modelChanged, this, &BusinessCallControls::redraw);
    connect(&_controls, &harlune::ui::CallControlsModel::roomChanged, this, &BusinessCallControls::redraw);
    // Fills the list at once, without waiting for the model's first signal.
    redraw();
}

void BusinessCallControls::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    redraw();
}

QString BusinessCallControls::levelLabel() const {
    return liveWord(_wording, QStringLiteral("Audio level"));
}

void BusinessCallControls::press(const QString& action) {
    _controls.press(action);
}

double BusinessCallControls::barHeight(int bar) {
    return harlune::ui::CallControlsModel::barHeight(bar);
}

void BusinessCallControls::redraw() {
    QVariantList items;
    for (const QVariant& value : _controls.items()) {
        // A copy: the model's own item keeps its original label, which controlLabel must match on
        // the next rebuild.
        QVariantMap item = value.toMap();
        const QString action = item.value(QStringLiteral("action")).toString();
        const bool enabled = item.value(QStringLiteral("enabled")).toBool();
        // While the caller's part changes hands, or the call goes back to the AI, there is nothing to press:
        // the state is said, not offered.
        if (item.value(QStringLiteral("type")).toString() == u"button" && !enabled) {
            // Other disabled buttons stay buttons. An item without "enabled" counts as disabled.
            if (action == u"speakAsCaller" || action == u"callerBack")
                item.insert(QStringLiteral("type"), QStringLiteral("text"));
            else if (action == u"none")
                item.insert(QStringLiteral("type"), QStringLiteral("spinner"));
        }
        item.insert(QStringLiteral("label"),
                    controlLabel(_wording, item.value(QStringLiteral("label")).toString()));
        items.append(item);
    }
    // Stored before the signal, so listeners read the new list.
    _items = items;
    emit changed();
}

} // namespace brenvik

#include "moc_call_controls.cpp"
