import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Menu

// "Menu today": every dish by category with its state and the buttons that take it off for a while or put
// it back. Everything it shows comes from the state's `view`; the hold choices and the pickers are sheets.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    // The staff section the person works in; empty for none.
    property string section: ""
    // The engine model; the session's when null.
    property QtObject engine: null
    readonly property MenuAvailabilityPageState model: MenuAvailabilityPageState {
        id: page
        session: root.session
        wording: root.wording
        section: root.section
        engine: root.engine
    }
    readonly property var view: page.view
    readonly property var sheetWords: root.view.sheet || ({})
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Line: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
    }
    // A hold's line: the block icon in red for a hold until turned back on, else the clock in amber.
    component HoldLine: RowLayout {
        id: holdLine
        property string text: ""
        property bool off: false
        spacing: 4
        Icon {
            name: holdLine.off ? "block" : "clock"
            size: 14
            color: holdLine.off ? Theme.colors.redInk : Theme.colors.amberInk
        }
        Text {
            objectName: holdLine.objectName + "-text"
            Layout.fillWidth: true
            text: holdLine.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: holdLine.off ? Theme.colors.redInk : Theme.colors.amberInk
            font.family: Theme.plex
            font.pointSize: 12.5 * Theme.pt
            font.weight: Font.DemiBold
        }
    }
    // The hold buttons of a dish or a whole category.
    component HoldButtons: RowLayout {
        id: buttons
        property var given: ({})
        readonly property bool enabledNow: root.view.holdEnabled === true
        spacing: 6
        Spinner {
            objectName: "busy-" + buttons.given.keyBase
            visible: buttons.given.busy === true
            size: 20
            stroke: 2
        }
        Btn {
            objectName: "on-" + buttons.given.keyBase
            visible: buttons.given.busy !== true && buttons.given.off === true
            kind: "green"
            iconName: "check"
            small: buttons.given.whole === true
            label: buttons.given.onLabel || ""
            press: buttons.enabledNow ? function() { page.backOn(buttons.given.keyBase, root) } : null
        }
        Btn {
            objectName: "out-" + buttons.given.keyBase
            visible: buttons.given.busy !== true && buttons.given.off !== true
            small: buttons.given.whole === true
            label: buttons.given.outLabel || ""
            press: buttons.enabledNow ? function() { page.soldOut(buttons.given.keyBase, root) } : null
        }
        Btn {
            objectName: "more-" + buttons.given.keyBase
            visible: buttons.given.busy !== true && buttons.given.off !== true
            kind: "ghost"
            iconName: "menu_more_horiz"
            small: buttons.given.whole === true
            Accessible.name: buttons.given.moreLabel || ""
            ToolTip.visible: hovered
            ToolTip.text: buttons.given.moreLabel || ""
            press: buttons.enabledNow ? function() { root.openChoices(buttons.given.keyBase) } : null
        }
    }

    function openChoices(keyBase) {
        choices.keyBase = keyBase
        choices.open()
    }

    Flickable {
        id: scroller
        objectName: "menu-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: Math.max(16, (scroller.width - width) / 2)
            y: 16
            width: Math.min(760, scroller.width - 32)
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "menu-title"
                    Layout.fillWidth: true
                    text: root.view.title || ""
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(20)
                }
                Btn {
                    objectName: "menu-refresh"
                    kind: "ghost"
                    iconName: "refresh"
                    Accessible.name: root.view.refreshLabel || ""
                    ToolTip.visible: hovered
                    ToolTip.text: root.view.refreshLabel || ""
                    press: function() { page.refresh() }
                }
            }
            Line {
                objectName: "menu-error"
                visible: (root.view.error || "") !== ""
                text: root.view.error || ""
                color: Theme.colors.redInk
                maximumLineCount: 6
                elide: Text.ElideRight
            }
            Skeleton {
                objectName: "menu-loading"
                visible: root.view.skeleton === true
                Layout.fillWidth: true
                Layout.preferredHeight: 320
                layout: Skeleton.List
            }
            Muted {
                objectName: "menu-hint"
                visible: root.view.answered === true
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: root.view.hint || ""
            }
            Field {
                visible: root.view.answered === true && root.view.appChooser === true
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                label: root.view.appLabel || ""
                Dropdown {
                    objectName: "menu-app"
                    Layout.fillWidth: true
                    Accessible.name: root.view.appLabel || ""
                    items: root.view.apps || []
                    value: root.view.app || ""
                    change: function(id) { page.chooseApp(id) }
                }
            }
            TextInputField {
                objectName: "menu-find"
                visible: root.view.answered === true
                Layout.fillWidth: true
                leftPadding: 36
                placeholderText: root.view.findLabel || ""
                Accessible.name: root.view.findLabel || ""
                horizontalAlignment: TextInput.AlignLeft
                onTextEdited: page.query = text
                Icon {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 18
                    color: Theme.colors.inkMuted
                }
            }
            Line {
                objectName: "menu-empty"
                visible: root.view.answered === true && (root.view.empty || "") !== ""
                text: root.view.empty || ""
                color: Theme.colors.inkMuted
            }
            Repeater {
                model: root.view.answered === true ? (root.view.groups || []) : []
                delegate: Panel {
                    id: group
                    required property var modelData
                    objectName: "group-" + group.modelData.key
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 4
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                objectName: "group-title-" + group.modelData.key
                                Layout.fillWidth: true
                                Layout.maximumWidth: Math.max(120, column.width - 260)
                                text: group.modelData.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                                color: Theme.colors.ink
                                font: Theme.titleFont(17)
                            }
                            Item {
                                Layout.fillWidth: true
                            }
                            HoldButtons {
                                visible: group.modelData.buttons !== undefined
                                given: group.modelData.buttons || ({})
                            }
                        }
                        HoldLine {
                            objectName: "cat-hold-" + group.modelData.key
                            visible: group.modelData.holdText !== undefined
                            Layout.fillWidth: true
                            off: true
                            text: group.modelData.holdText || ""
                        }
                        Repeater {
                            model: group.modelData.rows
                            delegate: ColumnLayout {
                                id: dish
                                required property var modelData
                                objectName: "menu-item-" + dish.modelData.id
                                Layout.fillWidth: true
                                spacing: 0
                                Rectangle {
                                    Layout.fillWidth: true
                                    Layout.bottomMargin: 8
                                    height: 1
                                    color: Theme.colors.lineColor
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    Layout.bottomMargin: 8
                                    spacing: 10
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        // A long name wraps rather than pushing the buttons out.
                                        Layout.maximumWidth: Math.max(120, column.width - 280)
                                        spacing: 2
                                        Text {
                                            objectName: "menu-name-" + dish.modelData.id
                                            Layout.fillWidth: true
                                            text: dish.modelData.name
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 3
                                            elide: Text.ElideRight
                                            horizontalAlignment: Text.AlignLeft
                                            color: dish.modelData.off ? Theme.colors.inkMuted : Theme.colors.ink
                                            font.family: Theme.plex
                                            font.pointSize: 15 * Theme.pt
                                            font.weight: Font.DemiBold
                                            font.strikeout: dish.modelData.off === true
                                        }
                                        Flow {
                                            Layout.fillWidth: true
                                            spacing: 8
                                            Muted {
                                                objectName: "menu-price-" + dish.modelData.id
                                                visible: dish.modelData.price !== ""
                                                text: dish.modelData.price
                                            }
                                            Text {
                                                objectName: "menu-on-" + dish.modelData.id
                                                visible: dish.modelData.off !== true
                                                text: dish.modelData.available || ""
                                                textFormat: Text.PlainText
                                                color: Theme.colors.greenInk
                                                font.family: Theme.plex
                                                font.pointSize: 12.5 * Theme.pt
                                                font.weight: Font.DemiBold
                                            }
                                            HoldLine {
                                                objectName: "menu-off-" + dish.modelData.id
                                                visible: dish.modelData.off === true
                                                width: Math.min(implicitWidth, column.width - 200)
                                                off: dish.modelData.holdOff === true
                                                text: dish.modelData.holdText || ""
                                            }
                                            Muted {
                                                objectName: "menu-by-" + dish.modelData.id
                                                visible: (dish.modelData.by || "") !== ""
                                                width: Math.min(implicitWidth, column.width - 200)
                                                size: 12
                                                text: dish.modelData.by || ""
                                            }
                                        }
                                    }
                                    // The buttons stand at the row's end.
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                    HoldButtons {
                                        Layout.alignment: Qt.AlignTop
                                        given: dish.modelData.buttons
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    MenuHoldSheets {
        id: choices
        words: root.sheetWords
        state: page
        context: root
    }
}
