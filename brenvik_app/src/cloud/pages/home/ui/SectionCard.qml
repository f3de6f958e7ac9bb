import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Home

// The home's card for staff of one section: names the section and the business and opens the section's
// screen on the business's website. Takes no room unless the state shows it.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property SectionCardState model: SectionCardState {
        id: card
        session: root.session
        wording: root.wording
        windowWidth: root.Window.window ? root.Window.window.width : root.width
    }
    readonly property var view: card.view
    readonly property bool shown: root.view.shown === true
    visible: root.shown
    implicitHeight: root.shown ? panel.implicitHeight : 0
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Panel {
        id: panel
        objectName: "section-card"
        visible: root.shown
        width: root.width
        GridLayout {
            id: row
            // Side by side while the button fits after the text, else the button under it at the end.
            readonly property bool fits: info.implicitWidth + button.implicitWidth + row.columnSpacing
                                         <= root.width - panel.hInset * 2
            columns: row.fits ? 2 : 1
            columnSpacing: 16
            rowSpacing: 12
            RowLayout {
                id: info
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 44
                    implicitHeight: 44
                    radius: 10
                    color: Theme.alpha(Theme.amber, 0.14)
                    Icon {
                        objectName: "section-card-icon"
                        anchors.centerIn: parent
                        name: root.view.icon || ""
                        size: 24
                        color: Theme.amber
                    }
                }
                ColumnLayout {
                    spacing: 4
                    Layout.preferredWidth: root.view.textWidth || 160
                    Layout.maximumWidth: root.view.textWidth || 160
                    Text {
                        objectName: "section-card-title"
                        Layout.fillWidth: true
                        text: root.view.title || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.colors.ink
                        font: Theme.titleFont(18)
                    }
                    Muted {
                        objectName: "section-card-text"
                        Layout.fillWidth: true
                        text: root.view.text || ""
                        size: 12.5
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
            Btn {
                id: button
                objectName: "open-section"
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                kind: "primary"
                iconName: "open_in_new"
                label: root.view.openLabel || ""
                enabled: root.view.opening !== true
                press: () => card.open(root)
            }
        }
    }
}
