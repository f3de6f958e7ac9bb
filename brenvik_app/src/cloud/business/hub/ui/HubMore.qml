import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views
import Brenvik.Hub

// The hub's folded "More" list: one folding row, folded each time it is first shown, whose rows are made only
// while it is open. Each row shows a section's amber icon, title and subtitle; its objectName is the
// section's id and a tap calls `openSection(section, scope)`.
PanelFold {
    id: root
    // [{"id", "icon", "title", "subtitle"}], in the order to list them, already in the view's wording.
    property var sections: []
    // Handed back with every opening.
    property var scope: null
    property var openSection: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    key: "hub-more"
    title: HubViews.words(root.wording).more

    Column {
        width: parent ? parent.width : 0
        Repeater {
            model: root.sections
            T.AbstractButton {
                id: row
                required property var modelData
                objectName: modelData.id
                width: parent ? parent.width : 0
                implicitHeight: Math.max(48, rowLine.implicitHeight + 16)
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title
                onClicked: if (typeof root.openSection === "function") root.openSection(row.modelData, root.scope)
                Keys.onReturnPressed: row.clicked()
                Keys.onEnterPressed: row.clicked()

                background: Rectangle {
                    radius: 8
                    color: row.down ? Theme.alpha(Theme.colors.lineColor, 0.35) : "transparent"
                    border.width: row.activeFocus ? 2 : 0
                    border.color: Theme.accent.accentFocus
                }
                contentItem: Item {
                    RowLayout {
                        id: rowLine
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 14
                        Icon {
                            objectName: row.modelData.id + "-icon"
                            Layout.alignment: Qt.AlignVCenter
                            name: row.modelData.icon || ""
                            size: 22
                            color: Theme.amber
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                objectName: row.modelData.id + "-title"
                                Layout.fillWidth: true
                                text: row.modelData.title || ""
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font.family: Theme.plex
                                font.pointSize: 14 * Theme.pt
                            }
                            Muted {
                                objectName: row.modelData.id + "-subtitle"
                                visible: text !== ""
                                Layout.fillWidth: true
                                text: row.modelData.subtitle || ""
                                size: 12.5
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }
        }
    }
}
