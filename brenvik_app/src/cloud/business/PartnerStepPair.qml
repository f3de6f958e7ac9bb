import QtQuick
import QtQuick.Layouts

// Two inputs of an onboarding step: stacked below 600 wide, side by side from 600 with 12 between them,
// the first taking `flex` shares of the width and the second one.
GridLayout {
    id: root
    property int flex: 1
    default property alias inputs: root.data
    readonly property bool sideBySide: width >= 600
    columns: sideBySide ? 2 : 1
    columnSpacing: 12
    rowSpacing: 0
    onChildrenChanged: share()
    onSideBySideChanged: share()
    onWidthChanged: share()
    function share() {
        const gap = root.sideBySide ? 12 : 0
        const shares = root.flex + 1
        for (let i = 0; i < root.children.length; ++i) {
            const child = root.children[i]
            child.Layout.fillWidth = true
            child.Layout.preferredWidth = root.sideBySide ? (root.width - gap) * (i === 0 ? root.flex : 1) / shares
                                                          : root.width
        }
    }
}
