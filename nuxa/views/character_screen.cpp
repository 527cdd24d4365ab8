/*
 * Edits one character at a time through copies of its name and state names. The inner loop moves
 * between fields until a key leaves the character; the fields are then stored, logged if they
 * changed, and the key decides between a neighbouring character and returning.
 */
#include "nuxa/views/character_screen.h"

#include <string>

#include "nuxa/screen/dialogs.h"

namespace nuxa {

namespace {

constexpr int fieldColumn = 10, fieldWidth = 70;
constexpr int nameRow = 4, firstStateRow = 6;

// Leaves a blank row after the name: field 0 is on row 4, field 1 (state 0) on row 6, field 10
// (state 9) on row 15.
int field_row(int field) {
    return field == 0 ? nameRow : firstStateRow + field - 1;
}

void draw_frame(TextScreen& s) {
    const int h = s.colours.hilight;
    clear_screen(s);
    put_text(s, "EDIT CHARACTER", 0, 33, h);
    put_text(s, "---------------NEXT CHAR = PGDN; PREV CHAR = PGUP", 18, 0, h);
    put_text(s, "Char: ", nameRow, 0, h);
    for (int state = 0; state < core::maxStates; ++state)
        put_text(s, "state " + std::to_string(state), firstStateRow + state, 0, h);
}

}  // namespace

int edit_characters(TextScreen& s, core::DataMatrix& m, int start, ChangeLog* log) {
    int c = start;
    draw_frame(s);
    for (;;) {
        core::CharacterInfo& info = m.characters[c];
        std::string fields[characterEditFields];
        fields[0] = info.name;
        for (int state = 0; state < core::maxStates; ++state)
            fields[state + 1] = info.stateNames[state];
        put_field(s, "Character " + std::to_string(c) + ": ", 2, 0, s.colours.hilight, 20, ' ');
        for (int f = 0; f < characterEditFields; ++f)
            put_field(s, fields[f], field_row(f), fieldColumn, s.colours.text, fieldWidth, ' ');
        int field = 0;
        FieldResult how = FieldResult::esc;
        for (bool editing = true; editing;) {
            how = edit_field(s, field_row(field), fieldColumn, fields[field], s.colours.text,
                             fieldWidth);
            switch (how) {
                case FieldResult::down:
                case FieldResult::enter:
                    field = (field + 1) % characterEditFields;
                    break;
                case FieldResult::up:
                    // Adding the count first keeps the remainder from going negative: up from
                    // field 0 gives the last field.
                    field = (field + characterEditFields - 1) % characterEditFields;
                    break;
                case FieldResult::tab:
                case FieldResult::f1:
                case FieldResult::f2:
                    break;
                default:
                    editing = false;
                    break;
            }
            // Without this, input that has run out could keep the loop going for ever.
            if (platform::inputExhausted(s.input)) editing = false;
        }
        // Taken before the store, because info refers to the matrix and changes in place.
        const core::CharacterInfo before = info;
        if (store_character_fields(info, fields) && log)
            log->characters.push_back({c, before, info});
        // At the last character PgDn stays and shows the stored fields again. Once the input has
        // run out, the function returns instead.
        if (how == FieldResult::pgDn && !platform::inputExhausted(s.input)) {
            if (c + 1 < m.nchar) ++c;
        } else if (how == FieldResult::pgUp && !platform::inputExhausted(s.input)) {
            if (c > 0) --c;
        } else {
            return c;
        }
    }
}

}  // namespace nuxa
