/*
 * Cuts descriptor strings into menu records and decides what a key does in an open menu. Nothing
 * is drawn or read here: run_menu passes each key to menu_key until the answer is something other
 * than menuStaysOpen.
 */
#include "nuxa/session/menu.h"

#include <algorithm>
#include <cctype>

namespace nuxa {

namespace {

// As plain keys 72 and 80 are the letters H and P; only the extended flag tells them from the
// arrows.
constexpr int scanUp = 72, scanDown = 80;
constexpr int keyEnter = 13, keyEsc = 27;
constexpr std::size_t titleLength = 9;

}  // namespace

char hot_letter(std::string_view item) {
    char hot = 0;
    for (char c : item)
        if (c >= 'A' && c <= 'Z') hot = c;
    // Reached only without a capital, as in "aaaaa", which gives 'a'.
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
        const std::size_t end = std::min(descriptor.find(';', at), descriptor.size());
        menu.items.emplace_back(descriptor.substr(at, end - at));
        // Stopping at the end keeps substr in range, so missing fields come out empty.
        at = std::min(end + 1, descriptor.size());
    }
    menu.title = std::string(descriptor.substr(at, titleLength));
    std::size_t longest = 0;
    for (const auto& item : menu.items) {
        longest = std::max(longest, item.size());
        menu.hotLetters.push_back(hot_letter(item));
    }
    menu.width = static_cast<int>(longest) + 4;
    menu.height = 2 * itemCount + 2;
    return menu;
}

int menu_key(const Menu& menu, int& current, int key, bool extended) {
    if (menu.itemCount == 0) return -1;
    if (extended) {
        // Adding itemCount keeps the remainder from going negative: with 4 items, 0 goes to 3.
        if (key == scanUp) current = (current + menu.itemCount - 1) % menu.itemCount;
        if (key == scanDown) current = (current + 1) % menu.itemCount;
        return menuStaysOpen;
    }
    if (key == keyEsc) return -1;
    if (key == keyEnter) return current;
    const char lower = static_cast<char>(std::tolower(key & 0xFF));
    // Where two items share a letter, the first wins.
    for (int i = 0; i < menu.itemCount; ++i)
        if (menu.hotLetters[i] == lower) return i;
    return menuStaysOpen;
}

}  // namespace nuxa
