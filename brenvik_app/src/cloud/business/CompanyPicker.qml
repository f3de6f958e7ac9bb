import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The company register's matches for what the person types into the host's input: a thin bar while it
// searches, the problem of a failed search (muted while the register is down), the no-match line or the
// matches, and always the way out for businesses that are not companies. Closed companies are listed but
// cannot be tapped.
Item {
    id: root
    property QtObject session: null
    property alias controller: picker.controller
    property alias timers: picker.timers
    property string wording: "en"
    // The company number the host has chosen.
    property string selected: ""
    readonly property CompanyPickerState state: CompanyPickerState {
        id: picker
        session: root.session
        wording: root.wording
        selected: root.selected
    }
    readonly property var words: picker.words
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true
    implicitWidth: 520
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: root.width
        spacing: 10

        ProgressBar {
            objectName: "company-searching"
            visible: picker.searching
            indeterminate: true
            Layout.fillWidth: true
            Layout.preferredHeight: 2
            background: Item { implicitHeight: 2 }
        }
        Text {
            objectName: "company-lookup-problem"
            visible: picker.problem !== ""
            Layout.fillWidth: true
            text: picker.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: picker.problemMuted ? Theme.colors.inkMuted : Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: (picker.problemMuted ? 13.5 : 13) * Theme.pt
        }
        Muted {
            objectName: "company-none"
            visible: picker.nothingFound
            Layout.fillWidth: true
            text: root.words.nothingFound || ""
            horizontalAlignment: Text.AlignLeft
        }
        Muted {
            objectName: "company-heading"
            visible: picker.rows.length > 0
            Layout.fillWidth: true
            text: root.words.heading || ""
            horizontalAlignment: Text.AlignLeft
        }
        Repeater {
            model: picker.rows
            delegate: Rectangle {
                id: card
                required property var modelData
                required property int index
                objectName: modelData.key
                // Read by tests and automation: a closed company's row does nothing.
                readonly property bool selectable: !modelData.closed
                Layout.fillWidth: true
                implicitHeight: cardRow.implicitHeight + 24
                radius: 8
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.colors.lineColor
                opacity: modelData.closed ? 0.85 : 1

                RowLayout {
                    id: cardRow
                    x: 14
                    y: 12
                    width: card.width - 28
                    spacing: 12
                    Icon {
                        name: card.modelData.icon
                        size: 22
                        color: card.modelData.chosen ? "#F2A93B" : (card.modelData.closed ? Theme.colors.inkMuted
                                                                                           : Theme.colors.ink)
                        Layout.alignment: Qt.AlignVCenter
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: card.modelData.key + "-title"
                            Layout.fillWidth: true
                            text: card.modelData.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            color: card.modelData.closed ? Theme.colors.inkMuted : Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: card.modelData.key + "-line"
                            Layout.fillWidth: true
                            text: card.modelData.line
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: card.modelData.closed ? Theme.colors.redInk : Theme.colors.inkMuted
                            font.family: Theme.plex
                            font.pointSize: 12.5 * Theme.pt
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: card.selectable
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: picker.pick(card.index)
                }
            }
        }
        Btn {
            objectName: "not-a-company"
            kind: "ghost"
            label: root.words.notCompany || ""
            press: () => picker.notCompany()
            Layout.alignment: Qt.AlignLeft
        }
    }
}
