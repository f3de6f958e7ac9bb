import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Menu

// "Accept Brenvik orders automatically": per business app one switch per order kind and the switch that
// hides sold-out dishes. Empty until the engine answered with apps; everything it shows comes from the
// state's `view`.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The engine model; the session's when null.
    property QtObject engine: null
    readonly property AutoAcceptPanelState model: AutoAcceptPanelState {
        id: panel
        session: root.session
        wording: root.wording
        engine: root.engine
    }
    readonly property var view: panel.view
    readonly property bool shown: root.view.shown === true
    implicitHeight: root.shown ? box.implicitHeight : 0
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Note: Muted {
        Layout.fillWidth: true
        size: 12.5
        horizontalAlignment: Text.AlignLeft
    }

    Panel {
        id: box
        objectName: "auto-accept"
        visible: root.shown
        width: root.width
        ColumnLayout {
            spacing: 6
            Text {
                Layout.fillWidth: true
                text: root.view.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(18)
            }
            Note {
                text: root.view.body || ""
            }
            Repeater {
                model: root.shown ? (root.view.apps || []) : []
                delegate: ColumnLayout {
                    id: app
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    spacing: 2
                    Text {
                        objectName: "auto-app-" + app.modelData.index
                        visible: app.modelData.name !== ""
                        Layout.fillWidth: true
                        text: app.modelData.name
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 13.5 * Theme.pt
                        font.weight: Font.Bold
                    }
                    Repeater {
                        model: app.modelData.switches
                        delegate: SwitchRow {
                            required property var modelData
                            objectName: modelData.key
                            Layout.fillWidth: true
                            label: modelData.label
                            value: modelData.on
                            change: root.view.enabled === true
                                    ? (on => panel.setKind(app.modelData.index, modelData.kind, on, root))
                                    : null
                        }
                    }
                    SwitchRow {
                        objectName: app.modelData.hideKey
                        Layout.fillWidth: true
                        label: root.view.hideLabel || ""
                        value: app.modelData.hideOn
                        change: root.view.enabled === true ? (on => panel.setHide(app.modelData.index, on, root))
                                                           : null
                    }
                    Note {
                        text: root.view.hideNote || ""
                    }
                }
            }
            Note {
                objectName: "auto-accept-managers"
                Layout.topMargin: 10
                visible: (root.view.managersOnly || "") !== ""
                text: root.view.managersOnly || ""
            }
        }
    }
}
