/*
 * Turns the keys of a settings file into fields of Settings, driven by constant tables in which
 * each row ties a key to a default and a member pointer. The flavour picks the tree program's or
 * the editor's table; both share the real settings and most integer ones. resetSettings fills the
 * fields from the defaults, then applySetting finds the row for a key, parses the value leniently
 * and stores it. The margins in dots are derived from the margins in inches, so they must be
 * recomputed whenever those change. Colours go through names or numbers in both directions.
 */
#include "core/settings.h"

#include "core/command_parser.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

namespace core {

namespace {

// Concatenates two row arrays at compile time, all of `a` before all of `b`. Lookup takes the
// first matching row, so what is passed as `a` also has precedence. Row must be default
// constructible, because the result is built first and then assigned row by row.
template <typename Row, std::size_t A, std::size_t B>
constexpr std::array<Row, A + B> join(const Row (&a)[A], const Row (&b)[B]) {
    std::array<Row, A + B> out{};
    for (std::size_t i = 0; i < A; ++i) out[i] = a[i];
    for (std::size_t i = 0; i < B; ++i) out[A + i] = b[i];
    return out;
}

// Every table below is searched in its order and the first row whose leading
// characters equal the key's wins, so the order is part of the file format:
// never sort or insert. Ranges bound only the settings screen's stepping.

constexpr IntSetting treeOwnIntegers[] = {
  // key, description, lowest, highest, default, member
    {"MAXTREE",  "Maximum trees held in ram",          10, 1000, 100, &Settings::maxtree },
    {"HOM",      "Homoplasy concept",                  0,  1,    0,   &Settings::hom     },
    {"HIND",     "Homoplasy indicators",               0,  2,    0,   &Settings::hind    },
    {"MCTREE",   "Equidistant node map (screen only)", 0,  1,    0,   &Settings::mctree  },
    {"DICHOT",   "Show unsupported branches",          0,  1,    0,   &Settings::dichot  },
    {"SHOWNODE", "Show synap. for current node",       0,  1,    1,   &Settings::shownode},
    {"SLOP",     "Pixel radius for mouse effects",     0,  20,   8,   &Settings::slop    },
    {"RODENT",   "Mouse toggle",                       0,  1,    1,   &Settings::rodent  },
    {"JOY",      "Joystick toggle",                    0,  1,    0,   &Settings::joy     },
    {"SPEED",    "Joystick speed",                     0,  50,   0,   &Settings::speed   },
    {"MAGNET",   "Node magnet toggle",                 0,  1,    1,   &Settings::magnet  },
    {"MONO",     "Monochrome setup toggle",            0,  1,    0,   &Settings::mono    },
};

// The editor has no settings screen; its ranges are kept as the table has
// always read, even where they do not fit the values (SCOL, CURCOL).
constexpr IntSetting editorOwnIntegers[] = {
  // key, description, lowest, highest, default, member
    {"CSPACE", "Spaces between characters (Columns)", 1, 3,   1,   &Settings::cspace},
    {"TSPACE", "Spaces (lines) between taxa (rows)",  1, 3,   1,   &Settings::tspace},
    {"CGAT",   "Allow CGAT variables",                0, 1,   0,   &Settings::cgat  },
    {"HICHAR", "Highlight current character column",  0, 1,   0,   &Settings::hichar},
    {"HTAX",   "Highlight current taxon row",         0, 1,   0,   &Settings::htax  },
    {"HCOL",   "Hilight color (1-255)",               0, 255, 31,  &Settings::chi   },
    {"TAXA",   "Number of taxa",                      3, 500, 0,   &Settings::taxa  },
    {"CHARS",  "Number of characters",                1, 500, 0,   &Settings::chars },
    {"BELL",   "Beeper toggle",                       0, 1,   0,   &Settings::bell  },
    {"SPEED",  "Joystick speed",                      0, 50,  0,   &Settings::speed },
    {"SCOL",   "Selected color (1-255",               0, 1,   110, &Settings::csel  },
    {"CURCOL", "Current color (1-255)",               0, 1,   79,  &Settings::curcol},
};

// These rows exist once for both programs, so a changed default or key here changes both. They
// follow the twelve own rows: NAKED is entry 12 and SOX, the 51st row here, is entry 62.
constexpr IntSetting sharedIntegers[] = {
  // key, description, lowest, highest, default, member
    {"NAKED",    "Naked tree toggle",                          0,    1,    0,   &Settings::naked   },
    {"ALIGN",    "Align taxa on right toggle",                 0,    1,    0,   &Settings::align   },
    {"BALANCE",  "Cascade tree balance toggle",                0,    1,    1,   &Settings::balance },
    {"TAIL",     "Tail at root toggle",                        0,    600,  0,   &Settings::tail    },
    {"TISCRN",   "Taxon indent (screen) in columns",           0,    10,   0,   &Settings::tiscrn  },
    {"HHSCRN",   "Hash height (scrn) pixels",                  0,    50,   8,   &Settings::hhscrn  },
    {"HWSCRN",   "Hash width (scrn) pixels",                   0,    200,  1,   &Settings::hwscrn  },
    {"HDSCRN",   "Hash distance (scrn) pixels",                0,    100,  3,   &Settings::hdscrn  },
    {"BRAND",    "Type of printer",                            0,    3,    0,   &Settings::brand   },
    {"LAND",     "Landscape print toggle",                     0,    1,    0,   &Settings::land    },
    {"BTIP",     "Branch tip length (prn) dots",               0,    300,  0,   &Settings::btip    },
    {"BWID",     "Branch width (prn) dots",                    0,    300,  4,   &Settings::bwid    },
    {"BGAP",     "Branch gap (prn) dots",                      0,    300,  145, &Settings::bgap    },
    {"VPLUS",    "Add (vplus) to character no. on output",     0,    100,  0,   &Settings::vplus   },
    {"TPLUS",    "Add (tplus) to taxon no. on output",         0,    100,  0,   &Settings::tplus   },
    {"HHEIGHT",  "Hash height (prn) dots",                     0,    300,  50,  &Settings::hheight },
    {"HWIDTH",   "Hash width (prn) dots",                      0,    300,  10,  &Settings::hwidth  },
    {"HDIST",    "Hash distance (prn) dots",                   0,    300,  65,  &Settings::hdist   },
    {"GBRANCH",  "Gray shade, branches (prn)",                 0,    100,  100, &Settings::gbranch },
    {"GFOR",     "Gray shade, Forward change hashmarks (prn)", 0,    100,  100, &Settings::gfor    },
    {"GREV",     "Gray shade, Reversal hashmarks (prn)",       0,    100,  0,   &Settings::grev    },
    {"GFHOM",    "Gray shade, Forward homoplasy (prn)",        0,    100,  60,  &Settings::gfhom   },
    {"GRHOM",    "Gray shade, Reverse homoplasy (prn)",        0,    100,  15,  &Settings::grhom   },
    {"GHOM",     "Gray shade, Homoplasy indicator (prn)",      0,    100,  100, &Settings::ghom    },
    {"VTFACE",   "Character Number Type Face (prn)",           0,    1000, 0,   &Settings::vtface  },
    {"VPTSIZ",   "Character Number point size (prn)",          0,    30,   8,   &Settings::vptsiz  },
    {"VPROP",    "Character Number prop. (prn)",               0,    1,    0,   &Settings::vprop   },
    {"VSTYLE",   "Character Number style (prn)",               0,    1,    0,   &Settings::vstyle  },
    {"VSWEIGHT", "Character Number Stroke Weight",             -7,   7,    0,   &Settings::vsweight},
    {"VFONT",    "Character Number Font ID (prn)",             -1,   50,   -1,  &Settings::vfont   },
    {"VWIDTH",   "Character Number Width adjust (prn) dots",   1,    100,  18,  &Settings::vwidth  },
    {"VCENTER",  "Character Number center mode (prn) toggle",  0,    1,    1,   &Settings::vcenter },
    {"VNUM",     "Print character numbers (prn) toggle",       0,    2,    2,   &Settings::vnum    },
    {"TTFACE",   "Taxon Typeface (prn)",                       0,    1000, 0,   &Settings::ttface  },
    {"TPTSIZ",   "Taxon point size (prn)",                     0,    30,   8,   &Settings::tptsiz  },
    {"TPROP",    "Taxon prop. (prn)",                          0,    1,    0,   &Settings::tprop   },
    {"TSTYLE",   "Taxon style (prn)",                          0,    1,    0,   &Settings::tstyle  },
    {"TSWEIGHT", "Taxon Stroke Weight",                        -7,   7,    0,   &Settings::tsweight},
    {"TFONT",    "Taxon Font ID (prn)",                        -1,   50,   -1,  &Settings::tfont   },
    {"TINDENT",  "Taxon Indent (prn) dots",                    0,    300,  0,   &Settings::tindent },
    {"AFONT",    "Automatic Soft Font access",                 0,    1,    1,   &Settings::afont   },
    {"VALT",     "Alt. Variable number offset",                -100, 100,  0,   &Settings::valt    },
    {"VOFF",     "Variable number offset",                     -100, 100,  10,  &Settings::voff    },
    {"SNIP",     "Snip nodes that print off page",             0,    1,    1,   &Settings::snip    },
    {"XLABEL",   "X pos for Stats (prn dots)",                 0,    2400, 300, &Settings::xlabel  },
    {"YLABEL",   "Y pos for Stats (prn dots)",                 0,    3300, 50,  &Settings::ylabel  },
    {"XCAPTION", "X pos for Caption (dots)",                   0,    2400, 300, &Settings::xcaption},
    {"YCAPTION", "Y pos for Caption (dots)",                   0,    3300, 1,   &Settings::ycaption},
    {"STATES",   "Print character states (prn)",               0,    5,    1,   &Settings::states  },
    {"SOY",      "Y Offset for state values (dots)",           -100, 100,  -60, &Settings::soy     },
    {"SOX",      "X Offset for state values (dots)",           0,    12,   0,   &Settings::sox     },
};

// Entries 0 to 11 are each program's own, 12 to 62 the same in both.
static_assert(std::size(treeOwnIntegers) == 12 && std::size(editorOwnIntegers) == 12);
// The declared size must equal the joined size, 12 + 51 = 63, or the types differ and the build
// stops. A new row therefore needs integerSettingCount raised with it, and a new shared row
// affects the editor's table too.
constexpr std::array<IntSetting, integerSettingCount> treeIntegers =
    join(treeOwnIntegers, sharedIntegers);
constexpr std::array<IntSetting, integerSettingCount> editorIntegers =
    join(editorOwnIntegers, sharedIntegers);

// TM, LM and RM are kept in inches here and have a second form in dots inside Settings, which
// updateMarginDots derives. The other rows have no such counterpart.
constexpr RealSetting reals[] = {
  // key, description, lowest, highest, default, member
    {"SQUEEZE", "Squeeze factor for cladogram (prn) 0 = off", 0,    100, 0,     &Settings::squeeze},
    {"TP",      "Taxon pitch (prn)",                          3,    100, 16.6f, &Settings::tp     },
    {"VP",      "Variable font pitch (prn)",                  3,    100, 16.6f, &Settings::vp     },
    {"WID",     "Window width (prn) inches",                  1,    100, 6,     &Settings::wid    },
    {"HT",      "Window height (prn) inches",                 1,    100, 9,     &Settings::ht     },
    {"TM",      "Top margin (prn) inches",                    0.1f, 8,   1,     &Settings::tm     },
    {"LM",      "Left margin (prn) inches",                   0.1f, 6,   1,     &Settings::lm     },
    {"RM",      "Right margin for snip (prn) inches",         0.1f, 8,   0,     &Settings::rm     },
};

// The defaults are positions in colourNames: CFH's 4 is RED and CREV's 9 is LBLUE. The editor's
// roles below list the same keys and members in the same order and differ in their defaults, so a
// role added here belongs there as well.
constexpr ColourSetting treeColourRoles[] = {
  // key, description, default, member
    {"CFH",   "Homoplasious forward or nonadditive step", 4,  &Settings::cfh  },
    {"CRH",   "Homoplasious reversal",                    2,  &Settings::crh  },
    {"CFOR",  "Forward or nonadditive step",              7,  &Settings::cfor },
    {"CREV",  "Reversal",                                 9,  &Settings::crev },
    {"CHOM",  "Homoplasy indicator",                      1,  &Settings::chom },
    {"CLINE", "Lines for branches",                       7,  &Settings::cline},
    {"CTEXT", "Text",                                     7,  &Settings::ctext},
    {"CNN",   "Node numbers",                             1,  &Settings::cnn  },
    {"CTAX",  "Taxa (terminals)",                         7,  &Settings::ctax },
    {"CCOM",  "Command messages",                         4,  &Settings::ccom },
    {"CHI",   "Highlight",                                15, &Settings::chi  },
    {"CLEN",  "Length statistics",                        13, &Settings::clen },
    {"CCI",   "CI",                                       7,  &Settings::cci  },
    {"CRI",   "RI",                                       9,  &Settings::cri  },
    {"CDEF",  "Other stats",                              7,  &Settings::cdef },
    {"CSEL",  "Selected nodes",                           12, &Settings::csel },
    {"CNS",   "Source node",                              9,  &Settings::cns  },
    {"CND",   "Destination node",                         14, &Settings::cnd  },
    {"CSM",   "Missing values and ambiguities",           5,  &Settings::csm  },
};

// CHI, CSEL, CNS and CND are text attributes of the editor's own screen.
constexpr ColourSetting editorColourRoles[] = {
  // key, description, default, member
    {"CFH",   "Homoplasious forward or nonadditive step", 0,   &Settings::cfh  },
    {"CRH",   "Homoplasious reversal",                    0,   &Settings::crh  },
    {"CFOR",  "Forward or nonadditive step",              0,   &Settings::cfor },
    {"CREV",  "Reversal",                                 0,   &Settings::crev },
    {"CHOM",  "Homoplasy indicator",                      0,   &Settings::chom },
    {"CLINE", "Lines for branches",                       7,   &Settings::cline},
    {"CTEXT", "Text",                                     7,   &Settings::ctext},
    {"CNN",   "Node numbers",                             1,   &Settings::cnn  },
    {"CTAX",  "Taxa (terminals)",                         15,  &Settings::ctax },
    {"CCOM",  "Command messages",                         0,   &Settings::ccom },
    {"CHI",   "Highlight",                                31,  &Settings::chi  },
    {"CLEN",  "Length statistics",                        0,   &Settings::clen },
    {"CCI",   "CI",                                       0,   &Settings::cci  },
    {"CRI",   "RI",                                       0,   &Settings::cri  },
    {"CDEF",  "Other stats",                              0,   &Settings::cdef },
    {"CSEL",  "Selected nodes",                           110, &Settings::csel },
    {"CNS",   "Source node",                              23,  &Settings::cns  },
    {"CND",   "Destination node",                         123, &Settings::cnd  },
    {"CSM",   "Missing values and ambiguities",           5,   &Settings::csm  },
};

// All ten descriptions read the same, so the key is what tells the rows apart. The ten defaults
// are all different, which keeps the states distinguishable on screen; a changed default should
// not repeat another row's number.
constexpr ColourSetting treeStateColours[] = {
  // key, description, default, member
    {"CS0", "Character state", 7,  &Settings::cs0},
    {"CS1", "Character state", 9,  &Settings::cs1},
    {"CS2", "Character state", 2,  &Settings::cs2},
    {"CS3", "Character state", 3,  &Settings::cs3},
    {"CS4", "Character state", 4,  &Settings::cs4},
    {"CS5", "Character state", 1,  &Settings::cs5}, // BLUE: CSM's magenta is missing
    {"CS6", "Character state", 6,  &Settings::cs6},
    {"CS7", "Character state", 14, &Settings::cs7},
    {"CS8", "Character state", 8,  &Settings::cs8},
    {"CS9", "Character state", 12, &Settings::cs9},
};

// The editor starts these at 0 but still has the rows, so that the CS keys are recognised and
// their values stored instead of being reported as unknown by applySetting.
constexpr ColourSetting editorStateColours[] = {
  // key, description, default, member
    {"CS0", "Character state", 0, &Settings::cs0},
    {"CS1", "Character state", 0, &Settings::cs1},
    {"CS2", "Character state", 0, &Settings::cs2},
    {"CS3", "Character state", 0, &Settings::cs3},
    {"CS4", "Character state", 0, &Settings::cs4},
    {"CS5", "Character state", 0, &Settings::cs5},
    {"CS6", "Character state", 0, &Settings::cs6},
    {"CS7", "Character state", 0, &Settings::cs7},
    {"CS8", "Character state", 0, &Settings::cs8},
    {"CS9", "Character state", 0, &Settings::cs9},
};

// The counts are fixed by constants in the header, so adding or dropping a row stops the build
// here until the constant is changed too. For the colour tables this also keeps both flavours at
// the same number of rows.
static_assert(std::size(reals) == realSettingCount);
static_assert(std::size(treeColourRoles) == colourRoleCount);
static_assert(std::size(editorColourRoles) == colourRoleCount);
static_assert(std::size(treeStateColours) == stateColourCount);
static_assert(std::size(editorStateColours) == stateColourCount);
// Both tables are given the same `reals`, while the other three parts are chosen per flavour. The
// initialisers go by position: integers, reals, roles, states.
constexpr SettingsTable treeTable = {treeIntegers, reals, treeColourRoles, treeStateColours};
constexpr SettingsTable editorTable = {editorIntegers, reals, editorColourRoles,
                                       editorStateColours};

// Written names by colour number.
constexpr std::array<std::string_view, 16> colourNames = {
    "BLACK", "BLUE",  "GREEN",  "CYAN",  "RED",  "MAGENTA",  "BROWN",   "WHITE",
    "GRAY",  "LBLUE", "LGREEN", "LCYAN", "LRED", "LMAGENTA", "LYELLOW", "BWHITE"};

// `prefix` has to be exactly three capital letters, since colourFromName cuts its input to three
// characters and raises them to capitals before comparing. A longer or lower-case prefix would
// match nothing.
struct ColourReading {
    std::string_view prefix;
    int colour;
};

// Searched in this order, so that GREEN is 2 while GRAY still reads as 8.
constexpr ColourReading colourReadings[] = {
    {"WHI", 7 },
    {"BLU", 1 },
    {"BLA", 0 },
    {"GRE", 2 },
    {"CYA", 3 },
    {"RED", 4 },
    {"MAG", 5 },
    {"GRA", 8 },
    {"BRO", 6 },
    {"LBL", 9 },
    {"LGR", 10},
    {"LCY", 11},
    {"LRE", 12},
    {"LMA", 13},
    {"LYE", 14},
    {"BWH", 15},
};

// Each written name needs its reading, so that what colourName writes comes back as the same
// number: 9 is written LBLUE, cut to LBL and read as 9. The assertion compares the counts alone;
// the pairing has to be kept by hand.
static_assert(std::size(colourReadings) == std::size(colourNames));

// Converts the margins from inches to printer dots. The start values in resetSettings are written
// out as numbers and do not follow a change made here.
constexpr int dotsPerInch = 300;

// Raises plain ASCII letters and leaves any other byte as it is, whatever the locale.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares directly instead of calling std::isdigit, which has undefined behaviour for a negative
// char, as bytes above 127 are where char is signed.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The same six characters std::isspace accepts in the "C" locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Multiplies in double and cuts towards zero: 2.5 inches give 750 dots, -0.5 gives -150.
int dots(float inches) {
    // A margin typed in miles must not overflow the conversion.
    const double d = std::trunc(static_cast<double>(inches) * dotsPerInch);
    // Both limits are tested before the cast, because converting a double outside the range of int
    // is undefined. INT_MIN and INT_MAX are exact as doubles, so the comparisons have no rounding
    // gap.
    if (d <= INT_MIN) return INT_MIN;
    if (d >= INT_MAX) return INT_MAX;
    return static_cast<int>(d);
}

// Narrowing a double beyond the range of float is undefined, so such values stop at the largest
// float: 1e39 is stored as FLT_MAX. As a margin, that then becomes INT_MAX in dots().
float toFloat(double v) {
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

}  // namespace

// Any flavour other than tree gets the editor's table. The reference is to a constant that lasts
// for the whole run, so callers may keep it.
const SettingsTable& settingsTable(Flavour flavour) {
    return flavour == Flavour::tree ? treeTable : editorTable;
}

// Assigning a fresh Settings first clears fields that no row of this flavour names, so nothing
// survives from earlier use. The loops then write the defaults in table order, and where two rows
// share a member the later one wins. In the editor HCOL and CHI both set chi (31), and SCOL and
// CSEL both set csel (110); change such a default in both rows, or the colour row overrides the
// integer one.
void resetSettings(Settings& s, Flavour flavour) {
    s = Settings{};
    const SettingsTable& t = settingsTable(flavour);
    for (const auto& row : t.integers) s.*row.field = row.byDefault;
    for (const auto& row : t.reals) s.*row.field = row.byDefault;
    for (const auto& row : t.colourRoles) s.*row.field = row.byDefault;
    for (const auto& row : t.stateColours) s.*row.field = row.byDefault;
    // cback, henpath and pinit have no row in the tables, so the loops above do not reach them and
    // applySetting cannot set them.
    s.cback = 0;
    s.henpath = defaultSearchProgram;
    s.pinit.clear();
    // The start values, not the ones derived from the defaults: the snip
    // margin starts at 60 dots although RM starts at 0.
    s.leftMarginDots = 300;
    s.topMarginDots = 300;
    s.rightMarginDots = 60;
}

// Call this after any direct change to lm, tm or rm, since the dots do not follow by themselves.
// With rm at 0.5 the right margin becomes 150 dots.
void updateMarginDots(Settings& s) {
    s.leftMarginDots = dots(s.lm);
    s.topMarginDots = dots(s.tm);
    s.rightMarginDots = dots(s.rm);
}

// Searches integers, then reals, then colour roles, then state colours, and stops at the first
// match, so a key that fits two tables belongs to the earlier one. False means that no row took
// the key and that `s` is unchanged. A poor value is not refused: unreadable text is stored as 0,
// and the row's range is not applied, so MAXTREE 5000 stores 5000 although the screen's highest is
// 1000.
bool applySetting(Settings& s, Flavour flavour, std::string_view key, std::string_view value,
                  const SettingHooks& hooks) {
    const SettingsTable& t = settingsTable(flavour);
    for (const auto& row : t.integers) {
        if (!keyMatches(key, row.key, integerKeyMatch)) continue;
        s.*row.field = leadingInteger(value);
        // Runs after the store, so s.joy is already the new value: JOY 1 calibrates, and does so
        // again if repeated, while JOY 0 does not. The row is recognised by its member, not by the
        // key as typed, which may be shortened. Without a hook the value is simply kept.
        if (flavour == Flavour::tree && row.field == &Settings::joy && s.joy != 0 &&
            hooks.calibrateJoystick)
            hooks.calibrateJoystick();
        return true;
    }
    for (const auto& row : t.reals) {
        if (!keyMatches(key, row.key, realKeyMatch)) continue;
        s.*row.field = toFloat(leadingReal(value));
        // Done for every real key, not just for the margins. The first one after a reset therefore
        // replaces the start value of 60 dots with the one derived from rm, which is 0 while rm is
        // 0.
        updateMarginDots(s);
        return true;
    }
    // The braces build a list of both parts, which works because they have the same type. Roles
    // come first and so have precedence over the states.
    for (const auto& part : {t.colourRoles, t.stateColours}) {
        for (const auto& row : part) {
            if (!keyMatches(key, row.key, colourKeyMatch)) continue;
            s.*row.field = colourFromName(value);
            return true;
        }
    }
    return false;
}

// Answers whether applySetting would take the key, without storing anything or calling a hook. It
// must go through the same tables with the same match rules; a table added to one function has to
// be added to the other.
bool settingTakesKey(Flavour flavour, std::string_view key) {
    const SettingsTable& t = settingsTable(flavour);
    for (const auto& row : t.integers)
        if (keyMatches(key, row.key, integerKeyMatch)) return true;
    for (const auto& row : t.reals)
        if (keyMatches(key, row.key, realKeyMatch)) return true;
    for (const auto& part : {t.colourRoles, t.stateColours})
        for (const auto& row : part)
            if (keyMatches(key, row.key, colourKeyMatch)) return true;
    return false;
}

// Reads as far as the digits go and ignores the rest: "  -12abc" gives -12, while "abc" and empty
// text give 0. Values too large for int stop at its limits.
int leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    // Takes one sign at most and steps past it either way. In "+-5" the second sign is no digit,
    // so the result is 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        // Capping at every digit keeps v * 10 far inside long long, however many digits follow.
        // The cap is one above INT_MAX so that -2147483648 can still be reached: "99999999999"
        // stops at 2147483648 and ends as INT_MAX, and with a minus sign it ends as INT_MIN.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

double leadingReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Digits or a point and a digit must follow: names such as "inf" or
    // "nan" are no numbers here.
    const bool startsNumber =
        i < text.size() &&
        (isDigit(text[i]) || (text[i] == '.' && i + 1 < text.size() && isDigit(text[i + 1])));
    if (!startsNumber) return 0.0;
    double v = 0.0;
    // std::from_chars uses the point as decimal mark in any locale and stays within the given end,
    // so the view needs no terminating zero.
    const auto [end, ec] =
        std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    (void)end;
    // A number beyond the range of double, such as 1e400, is reported as an error and read as 0;
    // 1e39 still fits a double and is left to toFloat to limit.
    if (ec != std::errc{}) return 0.0;
    return negative ? -v : v;
}

// Accepts a number or a name. Numbers are not held to 0 to 15, because the editor's attributes go
// higher: "110" gives 110. Names count by their first three letters in either case, so "lblue"
// becomes LBL and gives 9.
int colourFromName(std::string_view text) {
    const bool signedDigit =
        text.size() > 1 && (text[0] == '-' || text[0] == '+') && isDigit(text[1]);
    // A sign counts as the start of a number just when a digit follows it, so "-3" gives -3 while
    // "-RED" is looked up as a name and gives 0.
    if (!text.empty() && (isDigit(text[0]) || signedDigit)) return leadingInteger(text);
    char name[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3 && i < text.size(); ++i) name[i] = upper(text[i]);
    // The view carries the true length because `name` has no terminating zero. Text under three
    // characters gives a shorter view that equals no prefix, so "RE" is not taken for RED.
    const std::string_view read(name, text.size() < 3 ? text.size() : 3);
    for (const auto& c : colourReadings)
        if (read == c.prefix) return c.colour;
    // Unknown names and empty text end here with 0, the same number as BLACK, so a caller cannot
    // tell them apart from it.
    return 0;
}

// The counterpart of colourFromName: 0 to 15 become names, and any other value its decimal digits,
// as in "123" or "-3". Both forms read back to the same number.
std::string colourName(int value) {
    if (value >= 0 && value < static_cast<int>(colourNames.size()))
        return std::string(colourNames[static_cast<std::size_t>(value)]);
    return std::to_string(value);
}

}  // namespace core
