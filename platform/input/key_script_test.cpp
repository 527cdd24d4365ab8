/*
 * Checks the script parser on tokens, plain characters, line ends and refused input, and then the
 * code page 437 conversions it relies on. Single-key cases go through a helper that parses one
 * text and expects one event, so a table row needs only the token and its result. Expected codes
 * are written as literals, not as the named constants, so a constant changed by mistake shows up
 * as a failure.
 */
#include "platform/input/key_script.h"

#include <gtest/gtest.h>

#include "platform/input/cp437.h"

namespace platform {
namespace {

using Kind = ScriptEvent::Kind;

// The EXPECT macros let the test go on after a failure, so an empty script has to yield a default
// event here instead of a read past the end.
ScriptEvent only(std::string_view text) {
    KeyScript script;
    std::string error;
    EXPECT_TRUE(parseKeyScript(text, script, error)) << error;
    EXPECT_EQ(script.events.size(), 1u);
    return script.events.empty() ? ScriptEvent{} : script.events[0];
}

TEST(KeyScript, EveryNamedKeyHasItsDosCode) {
    struct Case {
        std::string_view token;
        Kind kind;
        int code;
    };
    // Both ends of the computed ranges are listed, such as F1 and F10 or `A-1` and `A-9`, because
    // the codes between them follow from the first by addition.
    const Case cases[] = {
        {"<Enter>",    Kind::key,         13  },
        {"<Esc>",      Kind::key,         27  },
        {"<Tab>",      Kind::key,         9   },
        {"<BS>",       Kind::key,         8   },
        {"<lt>",       Kind::key,         '<' },
        {"<Up>",       Kind::extendedKey, 72  },
        {"<Down>",     Kind::extendedKey, 80  },
        {"<Left>",     Kind::extendedKey, 75  },
        {"<Right>",    Kind::extendedKey, 77  },
        {"<Home>",     Kind::extendedKey, 71  },
        {"<End>",      Kind::extendedKey, 79  },
        {"<PgUp>",     Kind::extendedKey, 73  },
        {"<PgDn>",     Kind::extendedKey, 81  },
        {"<Ins>",      Kind::extendedKey, 82  },
        {"<Del>",      Kind::extendedKey, 83  },
        {"<F1>",       Kind::extendedKey, 59  },
        {"<F10>",      Kind::extendedKey, 68  },
        {"<S-F1>",     Kind::extendedKey, 84  },
        {"<S-F10>",    Kind::extendedKey, 93  },
        {"<C-a>",      Kind::key,         1   },
        {"<C-z>",      Kind::key,         26  },
        {"<A-a>",      Kind::extendedKey, 30  },
        {"<A-q>",      Kind::extendedKey, 16  },
        {"<A-m>",      Kind::extendedKey, 50  },
        {"<A-z>",      Kind::extendedKey, 44  },
        {"<A-1>",      Kind::extendedKey, 120 },
        {"<A-9>",      Kind::extendedKey, 128 },
        {"<A-0>",      Kind::extendedKey, 129 },
        {"<A-minus>",  Kind::extendedKey, 130 },
        {"<A-equals>", Kind::extendedKey, 131 },
        {"<A-[>",      Kind::extendedKey, 26  },
        {"<A-]>",      Kind::extendedKey, 27  },
        {"<C-Left>",   Kind::extendedKey, 115 },
        {"<C-Right>",  Kind::extendedKey, 116 },
        {"<C-End>",    Kind::extendedKey, 117 },
        {"<C-PgDn>",   Kind::extendedKey, 118 },
        {"<C-Home>",   Kind::extendedKey, 119 },
        {"<C-PgUp>",   Kind::extendedKey, 132 },
        {"<Alt>",      Kind::altHeld,     0   },
        {"x",          Kind::key,         'x' },
        {"\xC3\xA9",   Kind::key,         0x82}, // é types its code page 437 byte
    };
    for (const auto& c : cases) {
        // Adds the token to failure messages, since the rows share the same checks.
        SCOPED_TRACE(c.token);
        ScriptEvent e = only(c.token);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.code, c.code);
    }
}

TEST(KeyScript, EveryLetterChordIsDistinct) {
    // Counts letters by scan code: two letters with the same code would raise one entry to 2 and
    // fail.
    int seen[256] = {};
    for (char c = 'a'; c <= 'z'; ++c) {
        ScriptEvent ctrl = only(std::string("<C-") + c + ">");
        EXPECT_EQ(ctrl.code, c - 'a' + 1);
        ScriptEvent alt = only(std::string("<A-") + c + ">");
        ASSERT_EQ(alt.kind, Kind::extendedKey) << c;
        // The lowest letter code is 16, for q, and the highest is 50, for m.
        EXPECT_GE(alt.code, 16);
        EXPECT_LE(alt.code, 50);
        EXPECT_EQ(++seen[alt.code], 1) << c;
    }
}

TEST(KeyScript, DevicesShotsAndIdle) {
    KeyScript script;
    std::string error;
    // The line end between the tokens must add no event, and the space inside the file name must
    // survive.
    ASSERT_TRUE(parseKeyScript("<Mouse 10 20 1><Joy 300 5 208>\n<Shot out dir/a.png><Idle 7>a",
                               script, error))
        << error;
    // An ASSERT, because the lines below index as far as event 4.
    ASSERT_EQ(script.events.size(), 5u);
    EXPECT_EQ(script.events[0].kind, Kind::mouse);
    EXPECT_EQ(script.events[0].x, 10);
    EXPECT_EQ(script.events[0].y, 20);
    EXPECT_EQ(script.events[0].buttons, 1);
    EXPECT_EQ(script.events[1].kind, Kind::joystick);
    EXPECT_EQ(script.events[1].x, 300);
    // The script gives the switch byte in decimal: 208 is 0xD0.
    EXPECT_EQ(script.events[1].buttons, 0xD0);
    EXPECT_EQ(script.events[2].kind, Kind::shot);
    EXPECT_EQ(script.events[2].file, "out dir/a.png");
    EXPECT_EQ(script.events[3].kind, Kind::idle);
    EXPECT_EQ(script.events[3].count, 7);
    EXPECT_EQ(script.events[4].code, 'a');
}

TEST(KeyScript, LineEndsAreNotKeys) {
    KeyScript script;
    std::string error;
    ASSERT_TRUE(parseKeyScript("a\r\nb\n<Enter>\n", script, error));
    // A carriage return taken as a key would put a 13 between a and b and make at least four
    // events.
    ASSERT_EQ(script.events.size(), 3u);
    EXPECT_EQ(script.events[1].code, 'b');
    EXPECT_EQ(script.events[2].code, 13);
}

TEST(KeyScript, MalformedTokensAreReportedWithTheirLine) {
    // `<C-1>` fails because a Ctrl chord of this form takes only a letter, `<Shot  >` because its
    // name is all spaces, and `a < b` because the `<` opens a token that is never closed.
    const std::string_view cases[] = {
        "<Foo>",       "<F11>",         "<F0>",           "<C-1>",         "<A-!>",
        "<Mouse 1 2>", "<Mouse 1 2 x>", "<Mouse -1 2 1>", "<Joy 1 2 3 4>", "<Idle>",
        "<Idle -3>",   "<Shot  >",      "<Enter",         "a < b",         "<>",
        "\xC3",        "\xE2\x82\xAC",  // a broken sequence; the euro sign has no byte
    };
    for (auto text : cases) {
        SCOPED_TRACE(text);
        KeyScript script;
        // One event is put in beforehand so that the size check below can tell an untouched script
        // from a cleared or partly filled one; the `ok` line alone would parse to two events.
        script.events.resize(1);
        std::string error;
        EXPECT_FALSE(parseKeyScript(std::string("ok\n") + std::string(text), script, error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_EQ(script.events.size(), 1u) << "a failed parse leaves the script alone";
    }
}

TEST(KeyScript, MissingFileIsAnError) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(loadKeyScript("/nonexistent/keys.txt", script, error));
    EXPECT_NE(error.find("/nonexistent/keys.txt"), std::string::npos);
}

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
    for (int b = 1; b < 256; ++b) {
        char32_t u = cp437ToUnicode[b];
        int back = b < 32 ? b : unicodeToCp437(u);
        if (b < 32) {
            // Below 32 the check starts from the control code, not from the picture character that
            // the table holds.
            EXPECT_EQ(unicodeToCp437(static_cast<char32_t>(b)), b) << "controls are themselves";
        } else {
            EXPECT_EQ(back, b) << b;
        }
        std::string utf8;
        appendUtf8(utf8, u);
        char32_t decoded = 0;
        // The length must equal the whole string, so a sequence of several bytes cannot pass when
        // only part of it is consumed.
        EXPECT_EQ(decodeUtf8(utf8, decoded), utf8.size());
        EXPECT_EQ(decoded, u);
    }
    char32_t c = 0;
    // C0 80 spells 0 in two bytes where one is enough, and ED A0 80 spells D800, half of a UTF-16
    // pair. UTF-8 forbids both, and a length of 0 reports the refusal.
    EXPECT_EQ(decodeUtf8("\xC0\x80", c), 0u) << "overlong";
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80", c), 0u) << "surrogate";
}

}  // namespace
}  // namespace platform
