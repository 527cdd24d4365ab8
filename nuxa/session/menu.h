#pragma once
// Pop-up menus: records built once at start from descriptor strings, and
// the key rule of a menu that is open. The editor's menus, their drawing
// and reading keys, and what their items do are in menu_table.h.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace nuxa {

struct Menu {
    int row = 0, column = 0;  // top-left corner of the box
    int width = 0;            // longest item + 4
    int height = 0;           // 2 x items + 2
    int itemCount = 0;
    std::string title;  // up to 9 characters
    std::vector<std::string> items;
    std::vector<char> hotLetters;  // lower case, one per item
};

// Descriptor: the items and then the title, separated by ";"; the first
// `itemCount` fields are the items.
Menu build_menu(int row, int column, int itemCount, std::string_view descriptor);

// An item's hot letter: its last capital, lower-cased, or its first character.
char hot_letter(std::string_view item);

// Menus of the editor, in the order of the table they are built from
// (menu_table.cpp).
enum class MenuId {
    file,
    ss,
    arbrix,
    taxon,
    variable,
    describe,
    utilities,
    mode,
    labels,
    options,
    range,
    print,
    keymacros
};
constexpr int menuCount = 13;

struct MenuSet {
    std::array<Menu, menuCount> menus;
    Menu& operator[](MenuId id) { return menus[static_cast<std::size_t>(id)]; }
    const Menu& operator[](MenuId id) const { return menus[static_cast<std::size_t>(id)]; }
};

// One key in an open menu. `current` moves with Up and Down, wrapping.
// Returns the chosen item, -1 for Esc, or -2 when the menu stays open.
constexpr int menuStaysOpen = -2;
int menu_key(const Menu& menu, int& current, int key, bool extended);

}  // namespace nuxa
