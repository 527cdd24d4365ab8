#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>

#include "arbrix/session/pointing_devices.h"
#include "arbrix/session/session.h"

namespace arbrix {
namespace {

// Hands out one prepared state of the mouse buttons and the stick's switch
// byte per poll, and counts the polls.
struct Steps : platform::InputSource {
    struct Step {
        int mouseButtons = 0;
        int switches = platform::joystickNoSwitches;
        int mouseX = -1, mouseY = -1;  // -1: where it was
    };
    std::deque<Step> steps;
    int polls = 0;
    platform::PollResult poll(platform::InputDevices& devices) override {
        ++polls;
        if (steps.empty()) return platform::PollResult::exhausted;
        const Step step = steps.front();
        steps.pop_front();
        platform::MouseDriver& mouse = devices.mouse;
        if (step.mouseX >= 0) platform::mouseFeedMove(mouse, step.mouseX, step.mouseY);
        platform::mouseFeedButtons(mouse, step.mouseButtons & ~mouse.buttons,
                                   mouse.buttons & ~step.mouseButtons);
        devices.joystick.switches = step.switches;
        return platform::PollResult::nothing;
    }
};

// fourTaxa started headless: node 4 = (2 3) at screen (26, 93).
struct Started {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("arbrix-pointing-" + std::to_string(::getpid()));
    Session s;
    std::FILE* console = std::tmpfile();
    Steps source;
    Started() {
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "data.ss") << "xread\n3 4\nA 001\nB 210\nC 200\nD 111\n;\n"
                                          "tread (0 (1 (2 3)));\nproc /;\n";
        s.options.headless = true;
        s.options.dataFile = (dir / "data.ss").string();
        s.options.dataFileGiven = true;
        s.out = s.err = console;
        EXPECT_TRUE(startProgram(s));
        Scene scene = sceneOf(s);
        redrawScreen(s.display, s.graphics, scene);  // the nodes' columns
        s.input.source = &source;
    }
    ~Started() {
        std::fclose(console);
        std::filesystem::remove_all(dir);
    }
};

TEST(PollMouse, APressActsOnlyOnceReleasedWhereItWasPressed) {
    Started t;
    t.s.pointerMode = PointerMode::col;
    // Pressed on node 4 and held over two more polls while the mouse moves
    // away; the collapse comes with the release and at the press.
    t.source.steps = {
        {1, 0xF0, 200, 200},
        {1, 0xF0, 300, 300},
        {0, 0xF0, -1,  -1 }
    };
    t.s.input.devices.mouse.x = 26;
    t.s.input.devices.mouse.y = 93;
    platform::mouseFeedButtons(t.s.input.devices.mouse, 1, 0);
    EXPECT_TRUE(pollMouse(t.s));
    EXPECT_EQ(t.source.polls, 3);
    const Tree& tree = t.s.model.tree;
    EXPECT_EQ(tree.parent[2], tree.parent[1]);  // (0 (1 2 3))
    EXPECT_FALSE(pollMouse(t.s));               // nothing pressed: nothing more
}

TEST(PollJoystick, AButtonHeldDownActsOnceAndAMissingStickDoesNothing) {
    Started t;
    Session& s = t.s;
    s.display.pointer.joystick = {253, 253, 460, 50, 460, 50, 358, 150, 358, 150};
    s.input.devices.joystick.present = true;
    s.input.devices.joystick.ax = s.input.devices.joystick.ay = 253;
    // The box near node 4; COL: the second button (0xD0) collapses it.
    s.display.pointer.pointerX = 20;
    s.display.pointer.pointerY = 90;
    s.pointerMode = PointerMode::col;
    s.input.devices.joystick.switches = 0xD0;
    t.source.steps = {
        {0, 0xD0},
        {0, 0xD0},
        {0, 0xF0}
    };
    EXPECT_TRUE(pollJoystick(s));
    EXPECT_EQ(t.source.polls, 3);
    EXPECT_EQ(s.model.tree.parent[2], s.model.tree.parent[1]);
    EXPECT_FALSE(pollJoystick(s));

    // Pushed hard left, the box moves (with no magnet to pull it on); a
    // stick that went away reads nothing.
    s.settings.magnet = 0;
    s.input.devices.joystick.ax = 0;
    const int x = s.display.pointer.pointerX;
    EXPECT_FALSE(pollJoystick(s));
    EXPECT_EQ(s.display.pointer.pointerX, x - 1);
    s.input.devices.joystick.present = false;
    EXPECT_FALSE(pollJoystick(s));
    EXPECT_EQ(s.display.pointer.pointerX, x - 1);
}

}  // namespace
}  // namespace arbrix
