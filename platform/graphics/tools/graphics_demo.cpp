// Opens the graphics window, draws one of everything and keeps it shown for
// a few seconds (or until a key), so that a real display can be checked. The
// screenshot, when asked for, is written as soon as the picture is shown.
//
//   graphics_demo [EGA|VGA|CGA-MONO|CGA-COLOR] [seconds] [screenshot.png]

#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/graphics/graphics.h"
#include "platform/graphics/png_image.h"
#include "platform/graphics/sdl_screen.h"

using namespace platform;

int main(int argc, char** argv) {
    VideoMode mode = VideoMode::ega;
    if (argc > 1) {
        for (const auto& m : videoModes) {
            if (m.name == argv[1]) mode = m.mode;
        }
    }
    int seconds = 5;
    if (argc > 2) std::from_chars(argv[2], argv[2] + std::string_view(argv[2]).size(), seconds);

    SdlScreen screen;
    std::string error;
    if (!screen.open("graphics demo", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Graphics g;
    setVideoMode(g, mode);
    const VideoConfig& c = videoConfiguration(g);
    for (int colour = 1; colour < 16; ++colour) {
        setLineColour(g, colour);
        rectangle(g, Fill::filled, colour * 20, 40, colour * 20 + 15, 70);
    }
    setLineColour(g, 15);
    rectangle(g, Fill::outline, 0, 0, c.pixelWidth - 1, c.pixelHeight - 1);
    moveTo(g, 10, 90);
    lineTo(g, c.pixelWidth - 10, c.pixelHeight - 40);
    setLineColour(g, 14);
    setFillMask(g, checkerboardMask);
    ellipse(g, Fill::filled, 40, 100, 200, 180);
    setFillMask(g, solidMask);
    setLineColour(g, 12);
    ellipse(g, Fill::outline, 220, 100, 300, 180);
    setTextColour(g, 10);
    setTextPosition(g, 2, 3);
    outText(g, "GRAPHICS DEMO: ");
    outText(g, videoConfiguration(g).name);
    setTextColour(g, 15);
    setTextPosition(g, c.textRows - 1, 1);
    outText(g, "Press a key \x01\x02\x03");

    Input input;
    SdlInputSource source(screen, g);
    input.source = &source;
    if (mouseReset(input.devices.mouse, c.pixelWidth, c.pixelHeight))
        mouseShow(input.devices.mouse);
    // The first poll shows the picture; the screenshot then tells a watcher
    // that the window has something to look at.
    (void)keyWaiting(input);
    if (argc > 3 && !writeScreenshot(g, argv[3])) {
        std::fprintf(stderr, "screenshot not written\n");
        return 1;
    }
    const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(seconds) * 1000;
    while (!SDL_TICKS_PASSED(SDL_GetTicks(), end) && !input.devices.closeRequested) {
        if (keyWaiting(input)) break;
    }
    return 0;
}
