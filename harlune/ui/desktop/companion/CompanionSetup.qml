import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Extras
import Harlune.Desk.Companion

// Connects this computer to the business's main computer: the main computers found on this network, the
// address and the pairing code the main computer shows, and Connect. Back runs the action whoever shows the
// screen gave it (the set-up wizard's shows the wizard again).
Item {
    id: root
    property QtObject model: null
    property var done: null
    readonly property string appName: UiExtras.appName()
    readonly property CompanionSetupModel setup: CompanionSetupModel {
        model: root.model
        appName: root.appName
    }
    objectName: "companion-setup"

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 80
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            width: Math.min(460, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: 40
            spacing: 0

            Rectangle {
                objectName: "pair-brand"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 56
                implicitHeight: 56
                radius: 14
                color: Theme.navy
                Icon {
                    anchors.centerIn: parent
                    name: "equalizer"
                    size: 30
                    color: Theme.amber
                }
            }
            Text {
                objectName: "pair-title"
                Layout.topMargin: 20
                Layout.fillWidth: true
                text: root.setup.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.ink
                font: Theme.titleFont(26)
                wrapMode: Text.Wrap
            }
            Muted {
                Layout.topMargin: 8
                Layout.fillWidth: true
                size: 14
                horizontalAlignment: Text.AlignHCenter
                text: "On the computer, open Phone line → Answer on your phone → Pair a phone. It shows the address and a 6-digit code."
            }

            RowLayout {
                objectName: "pair-searching"
                visible: root.setup.searching
                Layout.topMargin: 24
                Layout.fillWidth: true
                spacing: 10
                Spinner {
                    size: 14
                    color: Theme.colors.inkMuted
                }
                Muted {
                    Layout.fillWidth: true
                    // Set, so that a right-to-left layout turns it round.
                    horizontalAlignment: Text.AlignLeft
                    text: "Looking on this network…"
                }
            }
            RowLayout {
                objectName: "pair-none-found"
                visible: !root.setup.searching && root.setup.hosts.length === 0
                Layout.topMargin: 24
                Layout.fillWidth: true
                spacing: 10
                Muted {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: "No computer found automatically. Type its address below."
                }
                Btn {
                    objectName: "pair-search-again"
                    small: true
                    label: "Search again"
                    press: () => root.setup.search()
                }
            }
            ColumnLayout {
                objectName: "pair-found"
                visible: !root.setup.searching && root.setup.hosts.length > 0
                Layout.topMargin: 24
                Layout.fillWidth: true
                spacing: 8
                Eyebrow {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: "Found on this network"
                }
                Repeater {
                    model: root.setup.hosts
                    FoundHostRow {
                        required property var modelData
                        required property int index
                        objectName: "pair-host-" + index
                        Layout.fillWidth: true
                        host: modelData
                        choose: () => root.setup.pick(index)
                    }
                }
            }

            Field {
                Layout.topMargin: 24
                Layout.fillWidth: true
                label: "Computer address"
                hint: "Shown on the computer, e.g. 192.168.1.20"
                TextInputField {
                    objectName: "pair-address"
                    Layout.fillWidth: true
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    readonly property TextController controller: root.setup.address
                    text: controller.text
                    onTextEdited: controller.text = text
                }
            }
            Field {
                Layout.topMargin: 16
                Layout.fillWidth: true
                label: "Pairing code"
                TextInputField {
                    objectName: "pair-code"
                    Layout.fillWidth: true
                    placeholderText: "000000"
                    inputMethodHints: Qt.ImhDigitsOnly
                    font.family: Theme.plexMono
                    font.pointSize: 20 * Theme.pt
                    font.letterSpacing: 6
                    readonly property TextController controller: root.setup.code
                    text: controller.text
                    onTextEdited: controller.text = text
                    onAccepted: root.setup.pair()
                }
            }
            Text {
                objectName: "pair-error"
                visible: root.setup.error !== ""
                Layout.topMargin: 12
                Layout.fillWidth: true
                text: root.setup.error
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.red
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
            Btn {
                objectName: "pair-connect"
                Layout.topMargin: 20
                Layout.fillWidth: true
                kind: "primary"
                big: true
                label: root.setup.connectLabel
                press: root.setup.busy ? null : () => root.setup.pair()
            }
            Btn {
                objectName: "pair-back"
                Layout.topMargin: 8
                Layout.alignment: Qt.AlignHCenter
                kind: "ghost"
                label: "Back"
                press: typeof root.done === "function" ? () => root.done() : null
            }
        }
    }
}
