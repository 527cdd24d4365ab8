#pragma once
// The settings tables of both programs: integer, real, colour-role and
// state-colour settings, each row pointing at the member of Settings it sets.
// Entries 12 to 62 of the integer table, the reals and the colour roles are
// the same in both programs; entries 0 to 11 and the defaults differ.
//
// Every member is named as its key in lower case, so `NAKED` lives in
// `Settings::naked`. Members hold nothing meaningful until resetSettings ran.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/errors.h"

namespace core {

// The search program the SS commands start when HENPATH is not set: our
// own (arbrix-search, built and installed beside the programs), which reads
// the argument "p FILE commands" as Hennig86 did. The programs still tell
// it its name is "ss".
constexpr const char* defaultSearchProgram = "arbrix-search";

struct Settings {
    // Tree program, integer entries 0 to 11 (SPEED is entry 9 of both programs).
    int maxtree = 0, hom = 0, hind = 0, mctree = 0, dichot = 0, shownode = 0;
    int slop = 0, rodent = 0, joy = 0, speed = 0, magnet = 0, mono = 0;
    // Editor, integer entries 0 to 11. HCOL and SCOL are the colour roles CHI
    // and CSEL under another key. The editor keeps taxa and chars equal to its
    // matrix's counts; a command that sets them never resizes the matrix.
    int cspace = 0, tspace = 0, cgat = 0, hichar = 0, htax = 0, taxa = 0, chars = 0;
    int bell = 0, curcol = 0;
    // Integer entries 12 to 62.
    int naked = 0, align = 0, balance = 0, tail = 0, tiscrn = 0;
    int hhscrn = 0, hwscrn = 0, hdscrn = 0;  // pixels
    int brand = 0, land = 0;
    int btip = 0, bwid = 0, bgap = 0;  // dots
    int vplus = 0, tplus = 0;
    int hheight = 0, hwidth = 0, hdist = 0;                               // dots
    int gbranch = 0, gfor = 0, grev = 0, gfhom = 0, grhom = 0, ghom = 0;  // percent gray
    int vtface = 0, vptsiz = 0, vprop = 0, vstyle = 0, vsweight = 0, vfont = 0, vwidth = 0;
    int vcenter = 0, vnum = 0;
    int ttface = 0, tptsiz = 0, tprop = 0, tstyle = 0, tsweight = 0, tfont = 0, tindent = 0;
    int afont = 0, valt = 0, voff = 0, snip = 0;
    int xlabel = 0, ylabel = 0, xcaption = 0, ycaption = 0;  // dots
    int states = 0, soy = 0, sox = 0;
    // Real settings.
    float squeeze = 0, tp = 0, vp = 0;
    float wid = 0, ht = 0, tm = 0, lm = 0, rm = 0;  // inches
    // Colour roles: colour numbers 0 to 15 in the tree program; in the editor
    // chi, csel, cns and cnd are text attributes (foreground + 16 x background).
    int cfh = 0, crh = 0, cfor = 0, crev = 0, chom = 0, cline = 0, ctext = 0, cnn = 0;
    int ctax = 0, ccom = 0, chi = 0, clen = 0, cci = 0, cri = 0, cdef = 0, csel = 0;
    int cns = 0, cnd = 0, csm = 0;
    // State colours: the colour of states 0 to 9.
    int cs0 = 0, cs1 = 0, cs2 = 0, cs3 = 0, cs4 = 0, cs5 = 0, cs6 = 0, cs7 = 0, cs8 = 0, cs9 = 0;

    // Written and read beside the table; their commands are the programs' own.
    int cback = 0;        // background colour number (tree program)
    std::string henpath;  // the Hennig86 program
    std::string pinit;    // printer initialisation string

    // Printer margins in dots, derived from LM, TM and RM whenever a real
    // setting is set by a command.
    int leftMarginDots = 0, topMarginDots = 0, rightMarginDots = 0;
};

struct IntSetting {
    std::string_view key, description;
    int lowest, highest, byDefault;
    int Settings::*field;
};

struct RealSetting {
    std::string_view key, description;
    float lowest, highest, byDefault;
    float Settings::*field;
};

// Colour roles and state colours; their range is always 0 to 15.
struct ColourSetting {
    std::string_view key, description;
    int byDefault;
    int Settings::*field;
};

constexpr int integerSettingCount = 63;
constexpr int realSettingCount = 8;
constexpr int colourRoleCount = 19;
constexpr int stateColourCount = 10;

// Leading characters of the key compared, per part of the table.
constexpr int integerKeyMatch = 3;
constexpr int realKeyMatch = 2;
constexpr int colourKeyMatch = 3;

// One program's table, each part searched in its order.
struct SettingsTable {
    std::span<const IntSetting> integers;
    std::span<const RealSetting> reals;
    std::span<const ColourSetting> colourRoles;
    std::span<const ColourSetting> stateColours;
};

const SettingsTable& settingsTable(Flavour flavour);

// Resets every entry of the program's table, and the values written beside it.
void resetSettings(Settings& s, Flavour flavour);

// The tree program calibrates its joystick when JOY is set to a value other than 0.
struct SettingHooks {
    std::function<void()> calibrateJoystick;
};

// The settings step both dispatchers run first when a command has a value:
// integers by their first three letters, reals by two, colours by three, in
// that order, the first match taking the key. The key comes upper-cased.
// Returns true when a setting took the key.
bool applySetting(Settings& s, Flavour flavour, std::string_view key, std::string_view value,
                  const SettingHooks& hooks = {});

// True when a setting of the table would take `key` (upper-cased) given a value.
bool settingTakesKey(Flavour flavour, std::string_view key);

// Recomputes the printer margins in dots from LM, TM and RM.
void updateMarginDots(Settings& s);

// The leading decimal integer of a text, as a setting reads it: blanks, a
// sign, digits; 0 when there is none, the nearest int when it is too large.
int leadingInteger(std::string_view text);
// The leading decimal number of a text; 0 when there is none or it is out of range.
double leadingReal(std::string_view text);

// Colour number from a name (first three letters, in the reading order); 0
// for a name that matches none. A number reads as that colour value.
int colourFromName(std::string_view text);
// The written name of a colour 0 to 15; a value outside is written as its number.
std::string colourName(int value);

}  // namespace core
