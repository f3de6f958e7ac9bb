import QtQuick
import QtQuick.Controls
import Brenvik.Views

// The frame's content area with its own stack of pages. Back closes the top page while more than the home
// page is open and otherwise passes on to the frame, so the frame's own navigation stays in place.
FocusScope {
    id: root
    // The bottom page; a new one replaces only that page, the pages pushed above it stay.
    property Component home: null
    readonly property int pageCount: observer.count
    readonly property bool takesBack: observer.takesBack
    readonly property Item currentPage: stack.currentItem

    function push(page, properties) {
        return stack.push(page, properties === undefined ? {} : properties, StackView.Immediate);
    }
    function replace(page, properties) {
        return stack.replace(page, properties === undefined ? {} : properties, StackView.Immediate);
    }
    function pop() {
        return stack.depth > 1 ? stack.pop(StackView.Immediate) : null;
    }
    // Back to the home page alone (the frame does this when the place changes).
    function reset() {
        if (stack.depth > 1)
            stack.pop(null, StackView.Immediate);
    }
    // A back request: true when taken here. The top page may refuse to go (`allowsBack: false`), and the
    // request is still taken, so the frame does not leave under it.
    function back() {
        if (!observer.takesBack)
            return false;
        const top = stack.currentItem;
        if (!(top && top.allowsBack === false))
            stack.pop(StackView.Immediate);
        return true;
    }

    Keys.onBackPressed: event => event.accepted = root.back()

    PageObserver {
        id: observer
    }

    StackView {
        id: stack
        objectName: "content-pages-stack"
        anchors.fill: parent
        focus: true
        initialItem: homeHost
        onDepthChanged: observer.follow(stack.depth)
        Component.onCompleted: observer.follow(stack.depth)
    }

    Loader {
        id: homeHost
        objectName: "content-pages-home"
        sourceComponent: root.home
    }
}
