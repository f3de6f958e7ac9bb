import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Business

// The food hygiene rating register's premises with the host's name at its postcode: a skeleton while the
// first search (or one after a failure) runs, the failure line, the no-match line or one card per match,
// and always the button for premises that are not listed yet.
Item {
    id: root
    property QtObject session: null
    property string name: ""
    property string postcode: ""
    property string wording: "en"
    // The chosen rating id; null for none.
    property var selected: null
    readonly property PremisesPickerState state: PremisesPickerState {
        id: picker
        session: root.session
        name: root.name
        postcode: root.postcode
        wording: root.wording
        selected: root.selected
    }
    readonly property var words: picker.words
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true
    implicitWidth: 520
    implicitHeight: column.implicitHeight
    Component.onCompleted: picker.start()

    ColumnLayout {
        id: column
        width: root.width
        spacing: 10

        Skeleton {
            objectName: "premises-loading"
            visible: picker.loading
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            layout: Skeleton.List
        }
        Text {
            objectName: "premises-lookup-problem"
            visible: !picker.loading && picker.failure !== ""
            Layout.fillWidth: true
            text: picker.failure
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Muted {
            objectName: "premises-none"
            visible: !picker.loading && picker.nothingFound
            Layout.fillWidth: true
            text: root.words.nothingFound || ""
            horizontalAlignment: Text.AlignLeft
        }
        Repeater {
            model: picker.loading ? [] : picker.rows
            delegate: Rectangle {
                id: card
                required property var modelData
                required property int index
                objectName: modelData.key
                Layout.fillWidth: true
                implicitHeight: cardRow.implicitHeight + 24
                radius: 8
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.colors.lineColor

                RowLayout {
                    id: cardRow
                    x: 14
                    y: 12
                    width: card.width - 28
                    spacing: 12
                    Icon {
                        name: card.modelData.icon
                        size: 22
                        color: card.modelData.chosen ? "#F2A93B" : Theme.colors.ink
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
                            color: Theme.colors.ink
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
                            color: Theme.colors.inkMuted
                            font.family: Theme.plex
                            font.pointSize: 12.5 * Theme.pt
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: picker.pick(card.index)
                }
            }
        }
        Btn {
            objectName: "premises-not-listed"
            kind: "ghost"
            label: root.words.notListed || ""
            press: () => picker.notListed()
            Layout.alignment: Qt.AlignLeft
        }
    }
}
