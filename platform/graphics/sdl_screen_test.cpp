/*
 * Checks the key translation by table, then drives a real SdlScreen by pushing events into SDL's
 * queue and reading them back through the Input functions. The fixture chains screen, Graphics,
 * source and Input, and keyWaiting is the motor: it polls the source, which first presents and
 * then takes in events. So an event takes effect at the next keyWaiting, and a redraw it asks for
 * comes one poll later.
 */
#include "platform/graphics/sdl_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/input/key_codes.h"
#include "platform/input/script_source.h"

namespace platform {
namespace {

TEST(SdlKeys, KeyPressesTypeTheirDosCodes) {
    using Kind = TypedKey::Kind;
    struct Case {
        const char* what;
        SDL_Keycode key;
        Uint16 modifiers;
        Kind kind;
        int code;
    };
    // The codes run in sequences: F1 is 59, so F10 is 59 + 9 = 68, and Ctrl-z is 26 as the 26th
    // letter. Rows with Kind::none are keys whose character arrives as a text event instead; a
    // code there would type it twice.
    const Case cases[] = {
        {"F1",                        SDLK_F1,        0,           Kind::extended, 59 },
        {"F10",                       SDLK_F10,       0,           Kind::extended, 68 },
        {"Shift-F3",                  SDLK_F3,        KMOD_LSHIFT, Kind::extended, 86 },
        {"Up",                        SDLK_UP,        0,           Kind::extended, 72 },
        {"Ctrl-Left",                 SDLK_LEFT,      KMOD_LCTRL,  Kind::extended, 115},
        {"Ctrl-Right",                SDLK_RIGHT,     KMOD_RCTRL,  Kind::extended, 116},
        {"Ctrl-End",                  SDLK_END,       KMOD_LCTRL,  Kind::extended, 117},
        {"Ctrl-PgDn",                 SDLK_PAGEDOWN,  KMOD_LCTRL,  Kind::extended, 118},
        {"Ctrl-Home",                 SDLK_HOME,      KMOD_LCTRL,  Kind::extended, 119},
        {"Ctrl-PgUp",                 SDLK_PAGEUP,    KMOD_LCTRL,  Kind::extended, 132},
        {"Ins",                       SDLK_INSERT,    0,           Kind::extended, 82 },
        {"Del",                       SDLK_DELETE,    0,           Kind::extended, 83 },
        {"keypad 8 without Num Lock", SDLK_KP_8,      0,           Kind::extended, 72 },
        {"keypad 8 with Num Lock",    SDLK_KP_8,      KMOD_NUM,    Kind::none,     0  },
        {"Alt-x",                     SDLK_x,         KMOD_LALT,   Kind::extended, 45 },
        {"Alt-1",                     SDLK_1,         KMOD_LALT,   Kind::extended, 120},
        {"Alt-0",                     SDLK_0,         KMOD_LALT,   Kind::extended, 129},
        {"Alt-minus",                 SDLK_MINUS,     KMOD_LALT,   Kind::extended, 130},
        {"Alt-equals",                SDLK_EQUALS,    KMOD_LALT,   Kind::extended, 131},
        {"Ctrl-a",                    SDLK_a,         KMOD_LCTRL,  Kind::byte,     1  },
        {"Ctrl-z",                    SDLK_z,         KMOD_RCTRL,  Kind::byte,     26 },
        {"Enter",                     SDLK_RETURN,    0,           Kind::byte,     13 },
        {"keypad Enter",              SDLK_KP_ENTER,  0,           Kind::byte,     13 },
        {"Esc",                       SDLK_ESCAPE,    0,           Kind::byte,     27 },
        {"Backspace",                 SDLK_BACKSPACE, 0,           Kind::byte,     8  },
        {"Tab",                       SDLK_TAB,       0,           Kind::byte,     9  },
        {"a letter comes as text",    SDLK_a,         KMOD_LSHIFT, Kind::none,     0  },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TypedKey t = translateKey(c.key, c.modifiers);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.code, c.code);
    }
    // The left and right Shift keys have separate flags, so the right one must not set the left
    // one's.
    EXPECT_EQ(shiftFlagsOf(KMOD_LALT | KMOD_RSHIFT), shiftAlt | shiftRight);
}

// The window layer under SDL's dummy video driver: no display needed.
class SdlScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads the variable when video starts, so it must be set before open. The last
        // argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(screen.open("test", error)) << error;
        // This mode gives the 640 x 350 picture that the mouse test counts on.
        setVideoMode(g, VideoMode::ega);
        input.source = &source;
        while (keyWaiting(input)) {
        }  // the window's own start-up events
    }
    // SDL copies the event into its queue, so the local may go away, or be changed and pushed
    // again, before it is handled.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void pushKey(SDL_Keycode key, Uint16 modifiers) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = modifiers;
        push(e);
    }
    void pushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event starts zeroed and the last byte is not written, so the text stays terminated
        // even when it is cut.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        push(e);
    }
    // An extended key reads as two bytes, 0 and then its code, so F1 gives 0, 59.
    std::vector<int> bytes() {
        std::vector<int> out;
        while (keyWaiting(input)) out.push_back(readKeyByte(input));
        return out;
    }

    SdlScreen screen;
    Graphics g;
    // Binds references to screen and g, so it must be declared after them; it is then also
    // destroyed before them.
    SdlInputSource source{screen, g};
    Input input;
};

TEST_F(SdlScreenTest, KeyAndTextEventsBecomeDosBytes) {
    pushKey(SDLK_F1, 0);
    pushText("a");
    pushText("\xC3\xA9");  // é
    pushKey(SDLK_x, KMOD_LALT);
    pushText("x");  // the text of the Alt chord is no key
    pushKey(SDLK_RETURN, 0);
    // F1 is no chord, so the "a" after it is kept, while the "x" after Alt-x is dropped. The two
    // UTF-8 bytes of é become the single byte 0x82.
    EXPECT_EQ(bytes(), (std::vector<int>{0, 59, 'a', 0x82, 0, 45, 13}));
}

TEST_F(SdlScreenTest, PresentsWhenDrawnOnOrUncoveredOnly) {
    // Settles anything still waiting to be shown, so that the count taken next is a steady base.
    keyWaiting(input);
    const std::uint64_t shown = screen.presentCount();
    keyWaiting(input);
    EXPECT_EQ(screen.presentCount(), shown) << "nothing new";
    setLineColour(g, 2);
    rectangle(g, Fill::filled, 0, 0, 5, 5);
    keyWaiting(input);
    // Setting the colour and drawing the rectangle cost one present together, since the counter is
    // compared once per poll.
    EXPECT_EQ(screen.presentCount(), shown + 1);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = screen.windowId();
    push(e);
    keyWaiting(input);  // takes the event in
    keyWaiting(input);  // shows the picture again
    EXPECT_EQ(screen.presentCount(), shown + 2);
}

TEST_F(SdlScreenTest, AScriptInTheWindowIdlesInRealTime) {
    KeyScript script;
    std::string error;
    ASSERT_TRUE(parseKeyScript("<Idle 30>k", script, error));
    ScriptSource keys(std::move(script), nullptr);
    PresentedSource presented(keys, screen, g);
    Input scripted;
    // A second Input over the same screen: its keys come from the script, while the fixture's
    // source stays unused here.
    scripted.source = &presented;
    const Uint64 start = SDL_GetTicks64();
    while (!keyWaiting(scripted)) {
    }
    // An event that arrives ends a wait early, so the bound lies below the nominal 30 ms.
    EXPECT_GE(SDL_GetTicks64() - start, 20u) << "idle polls wait their moment (30 of 1 ms)";
    EXPECT_EQ(readKeyByte(scripted), 'k');
    EXPECT_GT(screen.presentCount(), 0u);
}

TEST_F(SdlScreenTest, MouseClicksLandOnScreenPixels) {
    ASSERT_TRUE(mouseReset(input.devices.mouse, 640, 350));
    keyWaiting(input);  // presents, which fits the 640 x 350 picture into the window
    // Must follow the first present, which sets the window to the picture's size and would undo
    // this. At 640 x 480 the scale stays 1 and the picture gets bars of (480 - 350) / 2 = 65
    // pixels above and below.
    SDL_SetWindowSize(SDL_GetWindowFromID(screen.windowId()), 640, 480);
    SDL_Event e{};
    // SDL converts mouse positions for the window the event names, so without this ID the click
    // would keep its window coordinates.
    e.button.windowID = screen.windowId();
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 100;
    e.button.y = 200;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    // Press and release are both queued before anything is read, so the button is already up by
    // the time readMouse looks.
    push(e);
    keyWaiting(input);
    MouseReading r = readMouse(input);
    EXPECT_EQ(r.buttons, 2) << "a click between two reads is still seen";
    EXPECT_EQ(readMouse(input).buttons, 0);
    EXPECT_EQ(r.x, 100);
    // 200 - 65 = 135, the row counted from the picture's top edge.
    EXPECT_EQ(r.y, 200 - (480 - 350) / 2) << "the picture is letterboxed in the taller window";
}

TEST_F(SdlScreenTest, VirtualJoysticksReadAsTheBiosService) {
    struct Case {
        const char* what;
        SDL_JoystickType type;
        int button;    // pressed
        // A pressed button clears its bit in the high half: from 0xF0, button 0 clears bit 4 and
        // gives 0xE0, button 1 clears bit 5 and gives 0xD0.
        int switches;  // the switch byte it gives
    };
    // A plain stick's buttons count from its first; a game controller's A,
    // the button pressed first on a pad, is the stick's second button (the
    // first mouse button), B the first.
    const Case cases[] = {
        {"a joystick's second button", SDL_JOYSTICK_TYPE_UNKNOWN,        1, 0xD0},
        {"a joystick's first button",  SDL_JOYSTICK_TYPE_UNKNOWN,        0, 0xE0},
        {"a game controller's A",      SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 0xD0},
        {"a game controller's B",      SDL_JOYSTICK_TYPE_GAMECONTROLLER, 1, 0xE0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two axes, four buttons and no hats.
        const int index = SDL_JoystickAttachVirtual(c.type, 2, 4, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        keyWaiting(input);  // the device arrives
        EXPECT_TRUE(input.devices.joystick.present);
        // A handle of the test's own, needed to set the virtual values; SDL counts the opens, so
        // the screen's handle stays valid after this one is closed.
        SDL_Joystick* stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr);
        // The two ends of SDL's range must come out as the ends of the stick's range: 32767 as 511
        // and -32768 as 0.
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 0, 32767), 0);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 1, -32768), 0);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, c.button, SDL_PRESSED), 0);
        // The values set above become events when SDL updates its joysticks.
        SDL_JoystickUpdate();
        // No key is typed here, so keyWaiting alone would end the loop at once; the peek counts
        // the queued events without removing them.
        while (keyWaiting(input) ||
               SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        }
        const JoystickPositions p = readJoystickPositions(input);
        EXPECT_EQ(p.ax, 511u);
        EXPECT_EQ(p.ay, 0u);
        EXPECT_EQ(readJoystickSwitches(input), c.switches);
        SDL_JoystickClose(stick);
        // Detaching in each round lets the screen close its stick, so that the next case's device
        // can be opened.
        EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0);
        while (keyWaiting(input)) {
        }
        EXPECT_FALSE(input.devices.joystick.present) << "unplugged";
    }
}

TEST_F(SdlScreenTest, ARealJoystickIsOpenedWhenOneIsPluggedIn) {
    if (SDL_NumJoysticks() < 1) GTEST_SKIP() << "no joystick or game controller plugged in";
    keyWaiting(input);
    EXPECT_TRUE(input.devices.joystick.present);
    const JoystickPositions p = readJoystickPositions(input);
    // Where a real stick rests is unknown, so just the range is checked.
    EXPECT_LE(p.ax, 511u);
    EXPECT_LE(p.ay, 511u);
}

}  // namespace
}  // namespace platform
