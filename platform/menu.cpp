// Menus loaded from the resource script, with the checked and grayed states the program sets.
#include "platform/core.h"

#include <strings.h>

using namespace core;

namespace {

// Keeps each menu as a record in the shared state, with popups as menus of their own reached by
// handle. LoadMenu picks a template by name and BuildMenu copies it, popups before the menu that
// holds them. State changes find their item by command id through the whole tree, then tell the
// backend about the windows that have a menu. GetMenuView gives a copy of the tree.
HMENU BuildMenu(std::span<const MenuItemTemplate> items)
{
    Menu menu;
    for (const MenuItemTemplate& item : items) {
        Menu::Item entry;
        // A template item without text is a separator; it gets an empty string in place of the
        // null.
        entry.separator = item.text == nullptr;
        entry.text = item.text != nullptr ? item.text : "";
        entry.id = item.id;
        if (!item.popup.empty()) {
            entry.popup = BuildMenu(item.popup);
        }
        menu.items.push_back(std::move(entry));
    }
    HMENU handle = NewHandle<HMENU>();
    S().menus.emplace(Key(handle), std::move(menu));
    return handle;
}

Menu::Item* FindItem(HMENU menu, UINT id)
{
    auto found = S().menus.find(Key(menu));
    if (found == S().menus.end()) {
        return nullptr;
    }
    for (Menu::Item& item : found->second.items) {
        // A popup is searched but its own id is not compared, so only commands can match. The
        // search goes depth first, and the first match wins.
        if (item.popup != nullptr) {
            if (Menu::Item* inner = FindItem(item.popup, id)) {
                return inner;
            }
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

void NotifyMenuOwners()
{
    // A menu holds no link to its window, and the change may be deep in a popup, so each window
    // with a menu is notified.
    for (auto& [key, window] : S().windows) {
        if (window.menu != nullptr) {
            S().backend->WindowChanged(window.handle);
        }
    }
}

}  // namespace

namespace core {

void DestroyMenuTree(HMENU menu)
{
    auto found = S().menus.find(Key(menu));
    if (found == S().menus.end()) {
        return;
    }
    // The popup handles are copied first, because erasing the record destroys the items that hold
    // them.
    std::vector<HMENU> popups;
    for (const Menu::Item& item : found->second.items) {
        if (item.popup != nullptr) {
            popups.push_back(item.popup);
        }
    }
    S().menus.erase(found);
    for (HMENU popup : popups) {
        DestroyMenuTree(popup);
    }
}

}  // namespace core

HMENU LoadMenu(HINSTANCE, const char* name)
{
    const ResourceScript* script = S().resources;
    if (script == nullptr || name == nullptr) {
        return nullptr;
    }
    for (const MenuTemplate& menu : script->menus) {
        if (strcasecmp(menu.name, name) == 0) {
            return BuildMenu(menu.items);
        }
    }
    return nullptr;
}

HMENU GetMenu(HWND hwnd)
{
    Window* window = FindWindow(hwnd);
    return window != nullptr ? window->menu : nullptr;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags)
{
    Menu::Item* item = FindItem(menu, id);
    if (item == nullptr) {
        // Differs from 0, which says that the item exists and was unchecked.
        return 0xFFFFFFFF;
    }
    const DWORD previous = item->state & MF_CHECKED;
    // Only the check bit is replaced: unchecking a grayed, checked item leaves it grayed.
    item->state = (item->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    NotifyMenuOwners();
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags)
{
    Menu::Item* item = FindItem(menu, id);
    if (item == nullptr) {
        return -1;
    }
    // Both bits are replaced together, so flags with neither of them enable the item whichever one
    // was set.
    const UINT mask = MF_GRAYED | MF_DISABLED;
    const BOOL previous = static_cast<BOOL>(item->state & mask);
    item->state = (item->state & ~mask) | (flags & mask);
    NotifyMenuOwners();
    return previous;
}

UINT GetMenuState(HMENU menu, UINT id, UINT)
{
    Menu::Item* item = FindItem(menu, id);
    return item != nullptr ? item->state : 0xFFFFFFFF;
}

std::vector<MenuItemView> GetMenuView(HMENU menu)
{
    std::vector<MenuItemView> view;
    auto found = S().menus.find(Key(menu));
    if (found == S().menus.end()) {
        return view;
    }
    for (const Menu::Item& item : found->second.items) {
        // Grayed follows MF_GRAYED alone; an item with just MF_DISABLED is not shown as grayed.
        MenuItemView entry{item.text,
                           item.id,
                           item.separator,
                           (item.state & MF_CHECKED) != 0,
                           (item.state & MF_GRAYED) != 0,
                           {}};
        if (item.popup != nullptr) {
            entry.popup = GetMenuView(item.popup);
        }
        view.push_back(std::move(entry));
    }
    return view;
}
