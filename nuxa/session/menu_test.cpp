/*
 * Pins down how menus are built and driven, using one menu made from a literal descriptor and the
 * full table from build_menus(). The descriptor's last field is the title and the others are
 * items. The key checks pass one current index through successive calls, so their order matters.
 */
#include "nuxa/session/menu.h"

#include <gtest/gtest.h>

#include "nuxa/session/menu_table.h"

namespace nuxa {
namespace {

TEST(Menu, BuiltFromItsDescriptor) {
    const Menu file = build_menu(0, 0, 7, "Save;save As;View;Print;eXit;Open;New;FILE");
    EXPECT_EQ(file.itemCount, 7);
    EXPECT_EQ(file.title, "FILE");
    EXPECT_EQ(file.items[1], "save As");
    // The longest item, "save As", has 7 letters and the width is 4 more; the height is twice the
    // 7 items plus 2.
    EXPECT_EQ(file.width, 11);
    EXPECT_EQ(file.height, 16);
    EXPECT_EQ(std::string(file.hotLetters.begin(), file.hotLetters.end()), "savpxon");
}

TEST(Menu, HotLetters) {
    struct Case {
        std::string_view item;
        char hot;
    };
    // A capital wins wherever it stands and comes back in lower case, as "move sels Beg" gives
    // 'b'; with no capital the first character is expected, as for "* all".
    const Case cases[] = {
        {"eXit",          'x'},
        {"save As",       'a'},
        {"( selected",    '('},
        {"* all",         '*'},
        {"Current",       'c'},
        {"move sels Beg", 'b'},
        {"aaaaa",         'a'},
        {"Fuse sel taxa", 'f'},
        {"SS",            's'}
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(hot_letter(c.item), c.hot);
    }
}

TEST(Menu, TheTableIsBuiltAtItsPlaces) {
    const MenuSet menus = build_menus();
    EXPECT_EQ(menus[MenuId::print].column, menus[MenuId::file].width);
    EXPECT_EQ(menus[MenuId::print].row, 8);
    EXPECT_EQ(menus[MenuId::range].row, 12);
    EXPECT_EQ(menus[MenuId::range].title, "RANGE");
    EXPECT_EQ(menus[MenuId::taxon].itemCount, 6);
    EXPECT_EQ(menus[MenuId::utilities].items[3], "Spin");
    EXPECT_EQ(menus[MenuId::keymacros].title, "KEYMACROS");
}

TEST(Menu, KeysInAnOpenMenu) {
    const MenuSet menus = build_menus();
    const Menu& file = menus[MenuId::file];
    const Menu& range = menus[MenuId::range];
    int current = 0;
    // The last argument is true for the arrows' scan codes, 72 up and 80 down, and false for typed
    // characters.
    EXPECT_EQ(menu_key(file, current, 72, true), menuStaysOpen);
    EXPECT_EQ(current, 6);  // Up from the first item wraps to the last
    EXPECT_EQ(menu_key(file, current, 80, true), menuStaysOpen);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(menu_key(file, current, 'x', false), 4);
    EXPECT_EQ(menu_key(file, current, 'A', false), 1);
    EXPECT_EQ(menu_key(file, current, 'z', false), menuStaysOpen);
    EXPECT_EQ(menu_key(file, current, 27, false), -1);
    current = 3;
    EXPECT_EQ(menu_key(file, current, 13, false), 3);
    EXPECT_EQ(menu_key(range, current, '(', false), 0);
    EXPECT_EQ(menu_key(range, current, '*', false), 2);
}

}  // namespace
}  // namespace nuxa
