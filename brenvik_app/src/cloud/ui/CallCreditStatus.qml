import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud

// Whether the current workspace's phone line answers: the warning of a stopped line with its fix, or the
// credit line with the minutes left. Shows nothing otherwise.
Item {
    id: root
    property var session: null
    property bool showCredit: true
    // "en", "fa", "faDigits"; empty: the localisation above.
    property string wording: ""
    readonly property alias model: creditStatus
    implicitWidth: 480
    implicitHeight: creditStatus.shows === "warning" ? warning.implicitHeight
                  : creditStatus.shows === "credit" ? creditLine.implicitHeight : 0
    visible: creditStatus.shows !== "none"

    CallCreditStatusModel {
        id: creditStatus
        session: root.session
        showCredit: root.showCredit
        wording: root.wording
    }

    Panel {
        id: warning
        objectName: "call-credit-warning"
        visible: creditStatus.shows === "warning"
        width: root.width
        borderColor: "#E5484D"
        readonly property bool narrow: root.width < 560

        GridLayout {
            columns: warning.narrow ? 2 : 3
            columnSpacing: 14
            rowSpacing: 12

            Icon {
                Layout.alignment: Qt.AlignTop
                name: "phone_disabled"
                color: Theme.colors.redInk
                size: 22
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "call-credit-title"
                    Layout.fillWidth: true
                    text: creditStatus.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.ink
                    font.family: Theme.plex
                    font.bold: true
                    font.pointSize: 14 * Theme.pt
                }
                Muted {
                    objectName: "call-credit-body"
                    Layout.fillWidth: true
                    text: creditStatus.body
                }
            }
            CallLineFixButton {
                Layout.columnSpan: warning.narrow ? 2 : 1
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                session: root.session
                wording: root.wording
            }
        }
    }

    T.AbstractButton {
        id: creditLine
        objectName: "call-credit-line"
        visible: creditStatus.shows === "credit"
        width: root.width
        enabled: creditStatus.tappable
        focusPolicy: creditStatus.tappable ? Qt.StrongFocus : Qt.NoFocus
        Accessible.name: creditStatus.creditText
        implicitHeight: 44
        leftPadding: 14
        rightPadding: 14
        onClicked: creditStatus.tap()

        background: Rectangle {
            radius: 10
            color: creditStatus.tone === "danger" ? Theme.colors.redSoft
                 : creditStatus.tone === "warning" ? Theme.colors.amberSoft : Theme.colors.surface
            border.width: creditLine.visualFocus ? 2 : 1
            border.color: creditLine.visualFocus ? Theme.accent.accentFocus
                        : creditStatus.borderColor !== "" ? creditStatus.borderColor : Theme.colors.lineColor
        }
        contentItem: RowLayout {
            spacing: 10
            Icon {
                name: "timer"
                size: 18
                color: Theme.colors.ink
            }
            Text {
                objectName: "call-credit-text"
                Layout.fillWidth: true
                text: creditStatus.creditText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
            }
            Text {
                visible: creditStatus.tappable
                text: creditStatus.tapLabel
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.bold: true
                font.pointSize: 13 * Theme.pt
            }
            Icon {
                visible: creditStatus.tappable
                // The chevron points along the reading direction.
                name: creditLine.LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                size: 16
                color: Theme.colors.ink
            }
        }
    }
}
