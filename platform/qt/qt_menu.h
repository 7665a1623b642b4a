// A Qt menu bar that mirrors a core menu: texts with their mnemonics, separators, checked and
// greyed items; opening, highlighting, closing and choosing are reported back to the core.
#pragma once

#include "platform/backend.h"

#include <QObject>

#include <cstddef>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

class MenuMirror {
public:
    MenuMirror(HWND hwnd, QMenuBar* bar);
    MenuMirror(const MenuMirror&) = delete;
    MenuMirror& operator=(const MenuMirror&) = delete;

    // Rebuilds the bar when the menu's items changed, else only their states.
    void Sync(HMENU menu);
    bool Open() const { return open_; }

private:
    // One entry per core item in pre-order, each with the Qt action that shows it.
    struct Entry {
        MenuItemView item;  // without its popup's items, which follow as their own entries
        std::size_t childCount;
        QAction* action;
    };

    void Build(const std::vector<MenuItemView>& items);
    void AddItems(const std::vector<MenuItemView>& items, QMenu* menu);
    void AddEntry(const MenuItemView& item, QAction* action);
    void Watch(QMenu* popup, UINT index);
    void ReportClosedWhenDone();
    bool AnyPopupVisible() const;

    HWND hwnd_;
    HMENU menu_ = nullptr;
    QMenuBar* bar_;
    std::vector<Entry> entries_;
    std::vector<QMenu*> popups_;
    bool open_ = false;  // a popup was reported open and its closing is not yet reported
    // Every connection is made with this as context, so none outlives the mirror.
    QObject context_;
};
