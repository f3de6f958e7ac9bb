import QtQuick
import Brenvik.BusinessPages

// In front of the owner frame: shows `child` while the business is set up, and the set-up flow while the
// business has no engine app or the set-up is asked for. The flow is made from `setupFlow` and given the
// session, the engine model, the wording and the gate's end (its `done(finished)` signal, or its `flowState.ended`).
Item {
    id: gate
    property Component child: null
    property Component setupFlow: null
    property QtObject session: null
    // The engine model; the session's when null.
    property QtObject engine: null
    // An item of the app's page stack, over whose page the tour is shown; the gate itself when unset.
    property Item tourHost: null
    // "en", "fa" or "faDigits": handed to the flow.
    property string wording: "en"
    property alias autoOpen: gateState.autoOpen
    readonly property alias gateState: gateState

    objectName: "setup-gate"

    SetupGateState {
        id: gateState
        session: gate.session
        engine: gate.engine
        tourHost: gate.tourHost ? gate.tourHost : gate
    }

    Loader {
        objectName: "setup-gate-child"
        anchors.fill: parent
        active: !gateState.showFlow
        sourceComponent: gate.child
    }

    Loader {
        objectName: "setup-gate-flow"
        anchors.fill: parent
        active: gateState.showFlow
        sourceComponent: gate.setupFlow
        onLoaded: {
            if ("session" in item)
                item.session = gate.session
            if ("engine" in item)
                item.engine = gateState.engineModel
            if ("wording" in item)
                item.wording = Qt.binding(() => gate.wording)
            // The flow tells its end by its own `done` signal or by its state's `ended`.
            const ending = item.done ? item.done : (item.flowState ? item.flowState.ended : null)
            if (ending)
                ending.connect(finished => gateState.closed(finished === true))
        }
    }

    Component.onDestruction: gateState.stop()
}
