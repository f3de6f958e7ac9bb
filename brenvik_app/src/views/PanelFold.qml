import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Views

// A panel that folds: its title row opens and closes it, and what it holds is made only while it is open.
Panel {
    id: root
    property string title: ""
    // The view key of the title row.
    property string key: ""
    property bool initiallyOpen: false
    default property Component content: null
    readonly property bool open: scope.open
    hInset: 0
    vInset: 0

    contentItem: FoldScope {
        id: scope
        open: root.initiallyOpen

        StretchColumn {
            width: scope.width

            Item {
                id: tile
                objectName: root.key
                implicitHeight: header.implicitHeight + 28
                activeFocusOnTab: true
                Keys.onSpacePressed: scope.open = !scope.open
                Keys.onReturnPressed: scope.open = !scope.open

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: scope.open = !scope.open
                }
                InnerFocusRing {
                    anchors.fill: parent
                    radius: 10
                    RowLayout {
                        id: header
                        anchors.fill: parent
                        anchors.leftMargin: 20
                        anchors.rightMargin: 20
                        anchors.topMargin: 14
                        anchors.bottomMargin: 14
                        spacing: 12
                        Text {
                            objectName: "fold-title"
                            Layout.fillWidth: true
                            text: root.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 14 * Theme.pt
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Icon {
                            objectName: "fold-expand"
                            name: "expand"
                            size: 20
                            color: Theme.colors.inkMuted
                            rotation: scope.open ? 180 : 0
                            Behavior on rotation {
                                enabled: !Theme.reducedMotion
                                NumberAnimation {
                                    duration: 200
                                }
                            }
                        }
                    }
                }
            }
            Item {
                visible: scope.open
                implicitHeight: body.implicitHeight + 14
                Loader {
                    id: body
                    objectName: "fold-content"
                    x: 20
                    width: parent.width - 40
                    active: scope.open
                    sourceComponent: root.content
                }
            }
        }
    }
}
