import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Home

// The panel that gives answering agents the apps' order skills they lack, one button per missing grant.
// Takes no room when nothing is missing; 60 high before its first read.
Item {
    id: root
    // The engine model (an AppModel).
    property QtObject engine: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property PhoneOrderingSetupState model: PhoneOrderingSetupState {
        id: setup
        model: root.engine
        wording: root.wording
    }
    readonly property var view: setup.view
    readonly property bool shown: root.view.shown === true
    objectName: "phone-ordering-setup"
    visible: root.shown || root.view.reserve === true
    implicitHeight: root.shown ? panel.implicitHeight : (root.view.reserve === true ? 60 : 0)
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Panel {
        id: panel
        objectName: "phone-ordering-panel"
        visible: root.shown
        width: root.width
        ColumnLayout {
            spacing: 10
            Text {
                objectName: "phone-ordering-title"
                Layout.fillWidth: true
                text: root.view.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 15 * Theme.pt
                font.weight: Font.Bold
            }
            Muted {
                objectName: "phone-ordering-text"
                Layout.fillWidth: true
                text: root.view.text || ""
                size: 12.5
                horizontalAlignment: Text.AlignLeft
            }
            Repeater {
                model: root.view.buttons || []
                Btn {
                    required property var modelData
                    required property int index
                    objectName: modelData.key
                    Layout.alignment: Qt.AlignLeft
                    Layout.maximumWidth: panel.availableWidth
                    kind: "primary"
                    small: true
                    label: modelData.label
                    press: modelData.busy ? null : () => setup.allow(index)
                }
            }
        }
    }
}
