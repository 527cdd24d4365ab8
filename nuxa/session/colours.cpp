/*
 * Turns a role word and a number into a change of one colour, and copies five colour settings into
 * the screen's scheme. set_colour stores the number in the settings for those five roles and lets
 * sync_colours carry it to the screen, so the settings stay their source. A redraw is requested
 * only once a value has been stored.
 */
#include "nuxa/session/colours.h"

#include <cctype>

#include "core/settings.h"

namespace nuxa {

void sync_colours(Session& s) {
    const core::Settings& k = s.settings;
    ColourScheme& c = s.screen.colours;
    c.text = k.ctext;
    c.hilight = k.chi;
    c.select = k.csel;
    c.current = k.curcol;
    c.taxon = k.ctax;
}

void set_colour(Session& s, std::string_view text) {
    const std::size_t wordEnd = text.find(' ');
    if (text.empty() || wordEnd == std::string_view::npos) return;
    std::string_view rest = text.substr(wordEnd);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest.front()))) return;
    const int value = core::leadingInteger(rest);
    if (value == 0) return;
    core::Settings& k = s.settings;
    // Saved files carry the text colour as "text"; other words beginning
    // with "t" name the taxon colour.
    const bool textWord = text.size() > 1 &&
                          std::tolower(static_cast<unsigned char>(text[0])) == 't' &&
                          std::tolower(static_cast<unsigned char>(text[1])) == 'e';
    // Must come before the switch, whose t case would store the number in ctax: "text 5" sets
    // ctext, "taxon 5" sets ctax.
    if (textWord) {
        k.ctext = value;
        sync_colours(s);
        request_redraw(s.view);
        return;
    }
    switch (std::tolower(static_cast<unsigned char>(text.front()))) {
        case 'h':
            k.chi = value;
            break;
        case 's':
            k.csel = value;
            break;
        case 'c':
            k.curcol = value;
            break;
        case 'd':
            k.ctext = value;
            break;
        case 'm':
            // Written straight into the scheme, because sync_colours copies no setting over menu
            // or deactivated.
            s.screen.colours.menu = value;
            break;
        case 't':
            k.ctax = value;
            break;
        case 'o':
            s.screen.colours.deactivated = value;
            break;
        default:
            return;
    }
    sync_colours(s);
    request_redraw(s.view);
}

}  // namespace nuxa
