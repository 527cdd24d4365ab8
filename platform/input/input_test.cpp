/*
 * Drives the input functions with short key scripts and checks what a program reads back, byte by
 * byte and poll by poll. A fixture parses the script, feeds it through a ScriptSource and records
 * the screenshot names asked for. The order of calls matters in these tests: a poll moves the
 * script on, while a device read only pumps the source. The last two tests call the mouse driver
 * and joystick functions directly, with no source.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input/key_codes.h"
#include "platform/input/script_source.h"

namespace platform {
namespace {

// The callback holds `this` and `input.source` points at a member, so an object must stay where it
// was built.
struct Scripted {
    explicit Scripted(std::string_view text)
        : source(parse(text), [this](const std::string& f) {
              shots.push_back(f);
              return true;
          }) {
        input.source = &source;
    }
    static KeyScript parse(std::string_view text) {
        KeyScript s;
        std::string error;
        EXPECT_TRUE(parseKeyScript(text, s, error)) << error;
        return s;
    }
    // Declared ahead of `source`, so that it is built before, and destroyed after, the callback
    // that appends to it.
    std::vector<std::string> shots;
    ScriptSource source;
    Input input;
};

TEST(Input, ExtendedKeyReadsAsZeroThenScanCode) {
    Scripted s("a<F1><A-x><Enter>");
    // Four script events make six bytes: F1 reads as 0 then 59, and Alt-x as 0 then 45.
    const int expected[] = {'a', 0, 59, 0, 45, 13};
    for (int byte : expected) EXPECT_EQ(readKeyByte(s.input), byte);
    EXPECT_EQ(readKeyByte(s.input), noKey);
    EXPECT_TRUE(inputExhausted(s.input));
}

TEST(Input, ExhaustedOnlyOnceEveryByteIsRead) {
    Scripted s("<Del>");
    EXPECT_TRUE(keyWaiting(s.input));
    EXPECT_EQ(readKeyByte(s.input), 0);
    EXPECT_FALSE(inputExhausted(s.input)) << "the scan code is still waiting";
    EXPECT_EQ(readKeyByte(s.input), scanDel);
    EXPECT_FALSE(keyWaiting(s.input));
    EXPECT_TRUE(inputExhausted(s.input));
}

TEST(Input, NoSourceIsExhaustedAtOnce) {
    Input input;
    EXPECT_FALSE(keyWaiting(input));
    EXPECT_TRUE(inputExhausted(input));
    EXPECT_EQ(readKeyByte(input), noKey);
}

TEST(Input, IdleIsThatManyPollsWithNoKey) {
    Scripted s("<Idle 3>q");
    // The three idle polls find no key yet do not count as the end of the script; the fourth poll
    // brings the q.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(keyWaiting(s.input)) << i;
    EXPECT_FALSE(inputExhausted(s.input));
    EXPECT_TRUE(keyWaiting(s.input));
    EXPECT_EQ(readKeyByte(s.input), 'q');
    Scripted none("<Idle 0>q");
    EXPECT_TRUE(keyWaiting(none.input)) << "no polls at all";
}

TEST(Input, ScriptedAltIsHeldForOnePoll) {
    Scripted s("<Alt>x");
    EXPECT_FALSE(keyWaiting(s.input));
    // shiftFlags pumps without moving the script on, so Alt stays held until the next poll
    // delivers the x.
    EXPECT_EQ(shiftFlags(s.input) & shiftAlt, shiftAlt);
    EXPECT_TRUE(keyWaiting(s.input));
    EXPECT_EQ(shiftFlags(s.input) & shiftAlt, 0u);
}

TEST(Input, ScriptedMouseClickIsReadOnceThenReleased) {
    Scripted s("<Mouse 100 50 2>");
    ASSERT_TRUE(mouseReset(s.input.devices.mouse, 640, 350));
    EXPECT_FALSE(keyWaiting(s.input));
    MouseReading pressed = readMouse(s.input);
    EXPECT_EQ(pressed.x, 100);
    EXPECT_EQ(pressed.y, 50);
    EXPECT_EQ(pressed.buttons, 2);
    EXPECT_EQ(readMouse(s.input).buttons, 0);
}

TEST(Input, ScriptedJoystickSwitchesHoldForOneRead) {
    Scripted s("<Joy 511 0 208>");
    EXPECT_FALSE(keyWaiting(s.input));
    JoystickPositions p = readJoystickPositions(s.input);
    EXPECT_EQ(p.ax, 511u);
    EXPECT_EQ(p.ay, 0u);
    // 208 is 0xD0, with bit 5 clear for a pressed button. It lasts for one read and then gives way
    // to 0xF0, no button.
    EXPECT_EQ(readJoystickSwitches(s.input), 0xD0);
    EXPECT_EQ(readJoystickSwitches(s.input), 0xF0);
    EXPECT_EQ(readJoystickPositions(s.input).ax, 511u) << "the stick stays where it was";
}

TEST(Input, ShotsAreTakenOnTheWayToTheNextEvent) {
    Scripted s("<Shot a.png>k<Shot b.png>");
    EXPECT_TRUE(keyWaiting(s.input));
    // The poll that delivers k takes the first shot on its way; the second waits for the next
    // poll, which finds no key.
    EXPECT_EQ(s.shots, std::vector<std::string>{"a.png"});
    EXPECT_EQ(readKeyByte(s.input), 'k');
    EXPECT_FALSE(keyWaiting(s.input));
    EXPECT_EQ(s.shots, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_TRUE(inputExhausted(s.input));
}

TEST(MouseDriver, ShowHideNestAndDisableSilences) {
    MouseDriver m;
    ASSERT_TRUE(mouseReset(m, 320, 200));
    EXPECT_FALSE(mousePointerVisible(m)) << "hidden after a reset";
    mouseShow(m);
    EXPECT_TRUE(mousePointerVisible(m));
    mouseShow(m);
    mouseHide(m);
    EXPECT_FALSE(mousePointerVisible(m)) << "showing twice does not outweigh one hide";
    mouseShow(m);
    // Both coordinates lie outside the 320 by 200 screen, so they are held to its edges, 319 and
    // 0.
    mouseFeedMove(m, 1000, -5);
    EXPECT_EQ(mouseRead(m).x, 319);
    EXPECT_EQ(mouseRead(m).y, 0);
    mouseDisable(m);
    EXPECT_FALSE(mousePointerVisible(m));
    // A press fed while the driver is disabled reads as no buttons.
    mouseFeedButtons(m, 1, 0);
    EXPECT_EQ(mouseRead(m).buttons, 0);
    mouseEnable(m);
    EXPECT_TRUE(mousePointerVisible(m));
    m.installed = false;
    EXPECT_FALSE(mouseReset(m, 640, 350));
}

TEST(Joystick, AxesAndButtonsAsTheBiosReportsThem) {
    EXPECT_EQ(joystickAxisPosition(-32768), 0u);
    EXPECT_EQ(joystickAxisPosition(0), 256u);
    EXPECT_EQ(joystickAxisPosition(32767), 511u);
    EXPECT_EQ(joystickSwitchByte(0), 0xF0);
    EXPECT_EQ(joystickSwitchByte(1), 0xE0) << "first button of stick A";
    EXPECT_EQ(joystickSwitchByte(2), 0xD0) << "second button of stick A";
    EXPECT_EQ(joystickSwitchByte(0xF), 0x00);
    JoystickService none;
    EXPECT_EQ(joystickReadSwitches(none), 0xF0);
    EXPECT_EQ(joystickReadPositions(none).ax, 0u);
}

}  // namespace
}  // namespace platform
