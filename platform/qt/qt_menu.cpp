// The menu bar mirror and its WM_MENUSELECT reports.
#include "platform/qt/qt_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// An item without its popup's items, which follow it as items of their own.
struct FlatItem {
    MenuItemView item;
    std::size_t childCount;
};

void Flatten(const std::vector<MenuItemView>& items, std::vector<FlatItem>* flat)
{
    for (const MenuItemView& item : items) {
        MenuItemView entry = item;
        entry.popup.clear();
        flat->push_back(FlatItem{std::move(entry), item.popup.size()});
        Flatten(item.popup, flat);
    }
}

void ShowState(const MenuItemView& item, QAction* action)
{
    const QString text = QString::fromUtf8(item.text);
    if (action->text() != text) {
        action->setText(text);
    }
    action->setEnabled(!item.grayed);
    if (!action->isSeparator() && action->menu() == nullptr) {
        // Only a checked item is checkable, so unchecked ones show no empty box; Qt flips
        // the mark of a checkable item on its own, which Sync after a trigger undoes.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
    }
}

}  // namespace

MenuMirror::MenuMirror(HWND hwnd, QMenuBar* bar) : hwnd_(hwnd), bar_(bar) {}

void MenuMirror::Sync(HMENU menu)
{
    const std::vector<MenuItemView> view = GetMenuView(menu);
    std::vector<FlatItem> flat;
    Flatten(view, &flat);
    // The same items in the same places need only their states shown again.
    bool same = menu == menu_ && flat.size() == entries_.size();
    for (std::size_t i = 0; same && i < flat.size(); ++i) {
        const Entry& entry = entries_[i];
        same = flat[i].item.separator == entry.item.separator && flat[i].item.id == entry.item.id &&
               flat[i].childCount == entry.childCount;
    }
    menu_ = menu;
    if (!same) {
        Build(view);
        return;
    }
    for (std::size_t i = 0; i < flat.size(); ++i) {
        entries_[i].item = flat[i].item;
        ShowState(flat[i].item, entries_[i].action);
    }
}

void MenuMirror::Build(const std::vector<MenuItemView>& items)
{
    bar_->clear();
    for (QMenu* popup : popups_) {
        if (popup->parent() == bar_) {
            delete popup;  // nested popups go with their parents
        }
    }
    popups_.clear();
    entries_.clear();
    open_ = false;
    AddItems(items, nullptr);
}

// Adds items to menu, or to the bar when menu is null.
void MenuMirror::AddItems(const std::vector<MenuItemView>& items, QMenu* menu)
{
    UINT index = 0;
    for (const MenuItemView& item : items) {
        QAction* action = nullptr;
        if (item.separator) {
            action = menu != nullptr ? menu->addSeparator() : bar_->addSeparator();
            AddEntry(item, action);
        } else if (!item.popup.empty()) {
            QWidget* parent = menu != nullptr ? static_cast<QWidget*>(menu) : bar_;
            QMenu* popup = new QMenu(QString::fromUtf8(item.text), parent);
            if (menu != nullptr) {
                menu->addMenu(popup);
            } else {
                bar_->addMenu(popup);
            }
            popups_.push_back(popup);
            Watch(popup, index);
            action = popup->menuAction();
            AddEntry(item, action);
            AddItems(item.popup, popup);
        } else {
            action = menu != nullptr ? menu->addAction(QString::fromUtf8(item.text))
                                     : bar_->addAction(QString::fromUtf8(item.text));
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, &context_, [this, id] {
                // The menu is already hidden when its item triggers: closed comes first.
                ReportClosedWhenDone();
                InputMenuCommand(hwnd_, id);
                Sync(menu_);
            });
            AddEntry(item, action);
        }
        ShowState(item, action);
        ++index;
    }
}

void MenuMirror::AddEntry(const MenuItemView& item, QAction* action)
{
    MenuItemView entry = item;
    entry.popup.clear();
    entries_.push_back(Entry{std::move(entry), item.popup.size(), action});
}

void MenuMirror::Watch(QMenu* popup, UINT index)
{
    QObject::connect(popup, &QMenu::aboutToShow, &context_, [this, index] {
        open_ = true;
        InputMenuSelect(hwnd_, index, MF_POPUP | MF_HILITE, menu_);
    });
    QObject::connect(popup, &QMenu::hovered, &context_, [this](QAction* action) {
        for (const Entry& entry : entries_) {
            if (entry.action != action || entry.item.separator || action->menu() != nullptr) {
                continue;
            }
            UINT flags = MF_HILITE;
            flags |= entry.item.checked ? MF_CHECKED : 0;
            flags |= entry.item.grayed ? MF_GRAYED : 0;
            InputMenuSelect(hwnd_, entry.item.id, flags, menu_);
            return;
        }
    });
    // Moving along the bar hides one popup before showing the next, so look again once the
    // event that hid this one is over.
    QObject::connect(popup, &QMenu::aboutToHide, &context_, [this] {
        QTimer::singleShot(0, &context_, [this] { ReportClosedWhenDone(); });
    });
}

void MenuMirror::ReportClosedWhenDone()
{
    if (open_ && !AnyPopupVisible()) {
        open_ = false;
        InputMenuClosed(hwnd_);
    }
}

bool MenuMirror::AnyPopupVisible() const
{
    for (QMenu* popup : popups_) {
        if (popup->isVisible()) {
            return true;
        }
    }
    return false;
}
