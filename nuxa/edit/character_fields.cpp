/*
 * Stores the texts typed for one character into its record, and compares with a copy taken
 * beforehand to tell whether anything changed.
 */
#include "nuxa/edit/character_fields.h"

namespace nuxa {

bool store_character_fields(core::CharacterInfo& info,
                            const std::string (&fields)[characterEditFields]) {
    const core::CharacterInfo before = info;
    int highest = 0;
    for (int state = 0; state < core::maxStates; ++state) {
        const std::string& field = fields[state + 1];
        info.stateNames[state] = field;
        if (!field.empty()) highest = state;
    }
    // This is the highest named state's number: names for states 0 and 2 give 2, and no names give
    // 0.
    info.namedStateCount = highest;
    if (!fields[0].empty()) info.name = fields[0];
    return info.name != before.name || info.stateNames != before.stateNames ||
           info.namedStateCount != before.namedStateCount;
}

}  // namespace nuxa
