/*
 * Turns a constant table of descriptor strings into menu records and decides what one key does in
 * an open menu. build_menus walks the table, build_menu splits each descriptor into items and
 * title, and hot_letter picks the letter that menu_key later compares with the key. Nothing here
 * draws or reads input; the caller keeps the current item and passes it in.
 */
#include "nuxa/session/menu.h"

#include <algorithm>
#include <cctype>

namespace nuxa {

namespace {

struct MenuRow {
    MenuId id;
    int row, column;  // a column of -1 opens right of the FILE menu
    int itemCount;
    std::string_view descriptor;
};

// Built in this order; the rows parallel MenuId.
constexpr MenuRow menuTable[] = {
  //  menu                 row  column  items  descriptor
    {MenuId::file,      0,  0,  7, "Save;save As;View;Print;eXit;Open;New;FILE"            },
    {MenuId::ss,        0,  14, 5, "Submit matrix;Run;Args;Path;View;SS"                   },
    {MenuId::arbrix,    0,  19, 4, "Submit matrix;Run;Args;Path;ARBRIX"                    },
    {MenuId::taxon,     0,  35, 6,
     "move sels Beg;move sels End;Delete sels;Undelete sels;Statistics;Fuse sel taxa;TAXON"},
    {MenuId::variable,  0,  43, 5,
     "move sels Beg;move sels End;move after Cursor;Delete sels;Undelete sels;VARIABLE"    },
    {MenuId::describe,  0,  54, 3, "Describe sel taxa;List sel taxa;Comp sel taxa;DESCRIBE"},
    {MenuId::utilities, 0,  65, 4, "Colors;Mode;Labels;Spin;UTILITIES"                     },
    {MenuId::mode,      10, 30, 3, "Default;Row;Column;MODE"                               },
    {MenuId::labels,    0,  0,  3, "Top;Cursor;All;LABELS"                                 },
    {MenuId::options,   10, 15, 2, "Activate;Deactivate;OPTIONS"                           },
    {MenuId::range,     12, 20, 4, "( selected;) unsel;* all;Current;RANGE"                },
    {MenuId::print,     8,  -1, 2, "Printer;File;PRINT"                                    },
    {MenuId::keymacros, 6,  10, 5, "aaaaa;bbbbb;ccccc;ddddd;eeeee;KEYMACROS"               },
};
// Checks only the number of rows. Each row carries its own id, but FILE must still come before a
// row whose column is -1.
static_assert(std::size(menuTable) == menuCount);

constexpr int scanUp = 72, scanDown = 80;
constexpr int keyEnter = 13, keyEsc = 27;
// Longer titles are cut; UTILITIES and KEYMACROS just fit.
constexpr std::size_t titleLength = 9;

}  // namespace

char hot_letter(std::string_view item) {
    char hot = 0;
    for (char c : item)
        if (c >= 'A' && c <= 'Z') hot = c;
    // An item with no capital keeps its first character as it is, and an empty item gives a blank.
    if (hot == 0) return item.empty() ? ' ' : item.front();
    return static_cast<char>(std::tolower(static_cast<unsigned char>(hot)));
}

Menu build_menu(int row, int column, int itemCount, std::string_view descriptor) {
    Menu menu;
    menu.row = row;
    menu.column = column;
    menu.itemCount = itemCount;
    std::size_t at = 0;
    for (int i = 0; i < itemCount; ++i) {
        // The last field has no ';' after it, so find returns npos and min turns that into the end
        // of the string.
        const std::size_t end = std::min(descriptor.find(';', at), descriptor.size());
        menu.items.emplace_back(descriptor.substr(at, end - at));
        // Stopping at the end keeps the next substr valid: a start equal to the size gives an
        // empty string, a larger one throws.
        at = std::min(end + 1, descriptor.size());
    }
    menu.title = std::string(descriptor.substr(at, titleLength));
    std::size_t longest = 0;
    for (const auto& item : menu.items) {
        longest = std::max(longest, item.size());
        menu.hotLetters.push_back(hot_letter(item));
    }
    // For FILE the longest item is "save As" with 7 letters, giving width 11; its 7 items give
    // height 16.
    menu.width = static_cast<int>(longest) + 4;
    menu.height = 2 * itemCount + 2;
    return menu;
}

MenuSet build_menus() {
    MenuSet set;
    for (const auto& r : menuTable) {
        // PRINT takes its column from the width of FILE, 11, which is known only because FILE was
        // built earlier in this loop.
        const int column = r.column < 0 ? set[MenuId::file].width : r.column;
        set[r.id] = build_menu(r.row, column, r.itemCount, r.descriptor);
    }
    return set;
}

int menu_key(const Menu& menu, int& current, int key, bool extended) {
    // Also keeps the modulus below from dividing by zero.
    if (menu.itemCount == 0) return -1;
    if (extended) {
        // Adding itemCount - 1 steps back without going negative: in a menu of 7, item 0 becomes 6
        // % 7 = 6.
        if (key == scanUp) current = (current + menu.itemCount - 1) % menu.itemCount;
        if (key == scanDown) current = (current + 1) % menu.itemCount;
        return menuStaysOpen;
    }
    if (key == keyEsc) return -1;
    if (key == keyEnter) return current;
    // The mask keeps the value in the range tolower accepts. If two items share a hot letter, the
    // first one wins.
    const char lower = static_cast<char>(std::tolower(key & 0xFF));
    for (int i = 0; i < menu.itemCount; ++i)
        if (menu.hotLetters[i] == lower) return i;
    return menuStaysOpen;
}

}  // namespace nuxa
