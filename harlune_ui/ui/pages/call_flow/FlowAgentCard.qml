import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// One agent or person: drag it to move it, tap it to open the editor, drag its dot to connect it.
Rectangle {
    id: root
    required property int index
    required property var cardId
    required property string name
    required property real cardX
    required property real cardY
    required property bool person
    required property bool incoming
    required property bool off
    required property string whenText
    required property string detailText
    property QtObject flow: null
    property Item mapTarget: null
    objectName: "flow-card-" + root.cardId
    x: root.cardX
    y: root.cardY
    width: 230
    height: 118
    radius: 12
    color: Theme.colors.surface
    border.width: root.incoming ? 2 : 1
    border.color: root.incoming ? Theme.amber : Theme.colors.lineColor
    Accessible.role: Accessible.Button
    Accessible.name: root.name

    MouseArea {
        id: drag
        anchors.fill: parent
        preventStealing: true
        property point last
        property bool moved: false
        onPressed: mouse => {
            drag.last = drag.mapToItem(root.mapTarget, mouse.x, mouse.y)
            drag.moved = false
        }
        onPositionChanged: mouse => {
            const p = drag.mapToItem(root.mapTarget, mouse.x, mouse.y)
            const dx = p.x - drag.last.x
            const dy = p.y - drag.last.y
            if (!drag.moved && Math.abs(dx) + Math.abs(dy) < 4)
                return
            drag.moved = true
            drag.last = p
            root.flow.moveCard(root.cardId, dx, dy)
        }
        onReleased: {
            if (drag.moved)
                root.flow.endCardMove()
            else
                root.flow.tapCard(root.cardId)
        }
    }

    // Plain anchors, no layouts: sixty cards are made at once.
    Icon {
        id: kind
        x: 12
        y: 12
        name: root.person ? "person" : "smart_toy"
        color: root.person ? Theme.green : Theme.amber
        size: 18
    }
    Text {
        objectName: root.objectName + "-name"
        anchors.left: kind.right
        anchors.leftMargin: 6
        anchors.right: offPill.active ? offPill.left : parent.right
        anchors.rightMargin: offPill.active ? 6 : 12
        anchors.verticalCenter: kind.verticalCenter
        text: root.name
        textFormat: Text.PlainText
        color: Theme.colors.ink
        font.family: Theme.plex
        font.pointSize: 13.5 * Theme.pt
        font.weight: Font.Bold
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Loader {
        id: offPill
        active: root.off
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: kind.verticalCenter
        sourceComponent: Pill { label: "Off" }
    }
    Column {
        x: 12
        y: 36
        width: root.width - 24
        height: root.height - 44
        spacing: 4
        clip: true
        Muted {
            objectName: root.objectName + "-when"
            width: parent.width
            size: 12
            text: root.whenText
            textFormat: Text.PlainText
            maximumLineCount: 4
        }
        Muted {
            objectName: root.objectName + "-detail"
            width: parent.width
            size: 11
            text: root.detailText
            textFormat: Text.PlainText
            maximumLineCount: 2
        }
    }

    LinkDot {
        objectName: root.objectName + "-dot"
        visible: !root.person
        enabled: !root.person
        x: root.width + 40 - width
        y: 37
        mapTarget: root.mapTarget
        onLinkStarted: root.flow.startAgentLink(root.cardId)
        onLinkMoved: (dx, dy) => root.flow.moveLink(dx, dy)
        onLinkEnded: root.flow.endLink()
    }
}
