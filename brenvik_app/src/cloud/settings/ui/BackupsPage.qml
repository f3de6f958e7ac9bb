import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.Settings

// The backups tab: whether nightly backups are on and how they are paid for, the stored backups with their
// size and how long each is kept, and backing up now, downloading, restoring and cancelling the add-on.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property BackupsPageState model: BackupsPageState {
        id: page
        session: root.session
        wording: root.wording
    }
    readonly property bool rtl: root.wording !== "en"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.rtl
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

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            Rectangle {
                implicitWidth: 44
                implicitHeight: 44
                radius: 12
                color: Qt.rgba(0xF2 / 255, 0xA9 / 255, 0x3B / 255, 0.18)
                Icon {
                    anchors.centerIn: parent
                    name: "history"
                    size: 22
                    color: Theme.amber
                }
            }
            Text {
                objectName: "backups-title"
                Layout.fillWidth: true
                text: page.words.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.colors.ink
                font: Theme.titleFont(24)
            }
        }
        Muted {
            objectName: "backups-description"
            visible: page.description !== ""
            Layout.fillWidth: true
            Layout.topMargin: 10
            size: 13.5
            text: page.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Line {
            objectName: "backups-error"
            visible: page.pageError !== ""
            Layout.topMargin: 12
            text: page.pageError
            color: Theme.colors.redInk
            font.pointSize: 13 * Theme.pt
        }
        Skeleton {
            objectName: "backups-loading"
            visible: !page.loaded && page.pageError === ""
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.preferredHeight: 180
            layout: Skeleton.List
            label: page.words.loading
        }
        Panel {
            visible: page.loaded && !page.available
            Layout.fillWidth: true
            Layout.topMargin: 16
            Line {
                objectName: "backups-unavailable"
                text: page.words.startSoon
                font.weight: Font.DemiBold
            }
        }
        ColumnLayout {
            visible: page.loaded && page.available
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 16

            Panel {
                objectName: "restore-status"
                visible: page.restoreState !== "none"
                Layout.fillWidth: true
                borderColor: page.restoreState === "running" ? "#F2A93B"
                           : page.restoreState === "failed" ? "#E5484D" : Theme.colors.lineColor
                RowLayout {
                    spacing: 10
                    Spinner {
                        visible: page.restoreState === "running"
                        size: 18
                        color: Theme.amber
                    }
                    Line {
                        objectName: "restore-status-text"
                        text: page.restoreText
                        font.weight: Font.DemiBold
                    }
                    Pill {
                        tone: page.restoreState === "running" ? "amber" : page.restoreState === "done" ? "green" : "red"
                        label: page.restoreState === "running" ? page.words.restoring
                             : page.restoreState === "done" ? page.words.done : page.words.failed
                    }
                }
            }

            Panel {
                objectName: "backups-plan"
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            objectName: "backups-plan-title"
                            Layout.fillWidth: true
                            text: page.planTitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font: Theme.titleFont(18)
                        }
                        Pill {
                            visible: page.entitled
                            tone: "green"
                            label: page.words.on
                        }
                    }
                    Muted {
                        visible: !page.entitled
                        Layout.fillWidth: true
                        size: 13.5
                        text: page.words.notOnText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Flow {
                        visible: page.addon
                        Layout.fillWidth: true
                        spacing: 10
                        Text {
                            objectName: "addon-renewal"
                            text: page.renewalText
                            textFormat: Text.PlainText
                            color: page.renewalEnds ? "#E5484D" : Theme.colors.ink
                            font.family: Theme.plex
                            font.pointSize: 13.5 * Theme.pt
                            font.weight: Font.DemiBold
                        }
                        Btn {
                            objectName: "cancel-backups"
                            visible: page.cancelShown
                            kind: "ghost"
                            small: true
                            label: page.cancelLabel
                            enabled: page.busy === ""
                            press: () => page.cancelDaily(root)
                        }
                    }
                }
            }

            Panel {
                objectName: "backups-list"
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: page.words.yourBackups
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.colors.ink
                            font: Theme.titleFont(18)
                        }
                        Btn {
                            objectName: "backup-now"
                            visible: page.entitled
                            kind: "primary"
                            small: true
                            iconName: "upload"
                            label: page.backUpLabel
                            enabled: page.backUpEnabled
                            press: () => page.backUpNow()
                        }
                    }
                    Muted {
                        objectName: "backup-now-next"
                        visible: page.coolDownText !== ""
                        Layout.fillWidth: true
                        text: page.coolDownText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Line {
                        objectName: "backup-now-error"
                        visible: page.backUpError !== ""
                        text: page.backUpError
                        color: Theme.colors.redInk
                        font.pointSize: 13 * Theme.pt
                    }
                    Muted {
                        objectName: "backups-none"
                        visible: page.rowCount === 0
                        Layout.fillWidth: true
                        size: 14
                        text: page.words.noneYet
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    // Rows are made as they scroll into view: a long list costs only what is shown.
                    ListView {
                        id: list
                        objectName: "backups-rows"
                        visible: page.rowCount > 0
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(contentHeight, 520)
                        clip: true
                        interactive: contentHeight > height
                        boundsBehavior: Flickable.StopAtBounds
                        model: page.rowModel
                        delegate: BackupRow {
                            required property var model
                            required property int index
                            width: list.width
                            row: model
                            words: page.words
                            last: index === list.count - 1
                            download: () => page.download(model.id, root)
                            restore: () => page.restore(model.id, root)
                        }
                    }
                }
            }
        }
    }
}
