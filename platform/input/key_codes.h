#pragma once
// The PC keyboard codes both programs act on. A plain key reads as one byte;
// an extended key as 0 followed by one of the scan codes below.

namespace platform {

constexpr int keyBackspace = 8;
constexpr int keyTab = 9;
constexpr int keyEnter = 13;
constexpr int keyEsc = 27;

constexpr int scanF1 = 59;       // F1..F10 are 59..68
constexpr int scanShiftF1 = 84;  // Shift-F1..Shift-F10 are 84..93
constexpr int scanHome = 71;
constexpr int scanUp = 72;
constexpr int scanPgUp = 73;
constexpr int scanLeft = 75;
constexpr int scanRight = 77;
constexpr int scanEnd = 79;
constexpr int scanDown = 80;
constexpr int scanPgDn = 81;
constexpr int scanIns = 82;
constexpr int scanDel = 83;
constexpr int scanCtrlLeft = 115;
constexpr int scanCtrlRight = 116;
constexpr int scanCtrlEnd = 117;
constexpr int scanCtrlPgDn = 118;
constexpr int scanCtrlHome = 119;
constexpr int scanAlt1 = 120;  // Alt-1..Alt-9 are 120..128
constexpr int scanAlt0 = 129;
constexpr int scanAltMinus = 130;
constexpr int scanAltEquals = 131;
constexpr int scanCtrlPgUp = 132;

// Bits of the BIOS shift-flag byte.
constexpr unsigned shiftRight = 0x01;
constexpr unsigned shiftLeft = 0x02;
constexpr unsigned shiftCtrl = 0x04;
constexpr unsigned shiftAlt = 0x08;

// The scan code an Alt chord with a letter (either case), digit, "-", "=",
// "[" or "]" reads as;
// 0 for any other character.
constexpr int altScanCode(char c) {
    // Letters by their key's place on the keyboard, a to z.
    constexpr int letterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (c >= 'a' && c <= 'z') return letterScan[c - 'a'];
    if (c >= 'A' && c <= 'Z') return letterScan[c - 'A'];
    if (c >= '1' && c <= '9') return scanAlt1 + (c - '1');
    if (c == '0') return scanAlt0;
    if (c == '-') return scanAltMinus;
    if (c == '=') return scanAltEquals;
    // The bracket keys' own scan codes: the editor's activate and deactivate.
    if (c == '[') return 26;
    if (c == ']') return 27;
    return 0;
}

}  // namespace platform
