// WindowTestBase: the fixture the window tests share: a window with scripted dialogs, shown and
// active, and the ways the tests reach its panes, controls and commands.
#pragma once

#include "DialogSeam.h"
#include "TQuillmesh.h"
#include "editor/TEditor.h"

#include <QAction>
#include <QObject>
#include <QTest>
#include <functional>
#include <memory>

namespace qm::gui::test {

// A test class derives from this one and calls OpenWindow from its init() and CloseWindow from
// its cleanup().
class WindowTestBase : public QObject {
protected:
    // Makes the window with scripted dialogs, lets setUp prepare it, shows it and waits until
    // it is active.
    void OpenWindow(const std::function<void(TQuillmesh&)>& setUp = {}) {
        dialogs = std::make_unique<ScriptedDialogs>();
        window = std::make_unique<TQuillmesh>(dialogs.get());
        if (setUp) setUp(*window);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void CloseWindow() {
        window.reset();
        dialogs.reset();
    }

    // Pane n of the window, numbered as the window numbers them.
    TEditor* E(int n) const { return window->Editor(n); }
    template <class T> T* Find(const QString& name) const {
        T* w = window->findChild<T*>(name);
        if (!w) qWarning("no control %s", qPrintable(name));
        return w;
    }
    QAction* Act(const QString& name) const { return Find<QAction>(name); }
    void Focus(TEditor* pane) {
        pane->setFocus();
        QVERIFY(pane->hasFocus());
    }

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TQuillmesh> window;
};

} // namespace qm::gui::test
