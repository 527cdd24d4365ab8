#include "platform/graphics/sdl_screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/png_image.h"
#include "platform/input/cp437.h"

namespace platform {
namespace {

// How long a poll with nothing pending waits for an event: short enough that
// the programs' idle counts stay near their old running times.
constexpr int pollWaitMilliseconds = 1;

// The driver's arrow pointer, 1 = outline, 2 = body, drawn from its hot spot.
constexpr const char* pointerShape[] = {
    "1",       "11",       "121",       "1221",       "12221",    "122221",
    "1222221", "12222221", "122222221", "1222222221", "12221111", "1211221",
    "11 1221", "1   1221", "     1221", "      11",
};

// Draws into the ARGB copy of the picture, so the page itself keeps no trace of the pointer. The
// buffer must already hold width * height pixels.
void drawPointer(std::vector<std::uint32_t>& argb, int width, int height, int px, int py) {
    int rowIndex = 0;
    for (const char* row : pointerShape) {
        for (int col = 0; row[col] != '\0'; ++col) {
            int x = px + col, y = py + rowIndex;
            // Clipping is per pixel and comes before the index is formed: a negative y cast to
            // size_t would point far outside the buffer. With px = width - 1 just the first column
            // of the arrow shows.
            if (x < 0 || y < 0 || x >= width || y >= height || row[col] == ' ') continue;
            argb[static_cast<std::size_t>(y) * width + x] =
                row[col] == '1' ? 0xFF000000u : 0xFFFFFFFFu;
        }
        ++rowIndex;
    }
}

// SDL numbers the middle button 2 and the right one 3, so the bits cannot be had by shifting the
// button number. Further buttons give 0, no bit at all.
int mouseButtonBit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

// A game controller's sticks as sticks A and B: left X, left Y, right X, right Y.
int controllerStickAxis(Uint8 axis) {
    // The result indexes the {ax, ay, bx, by} arrays in handleEvent; -1 makes it leave the
    // positions alone, as for the triggers.
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return 0;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return 1;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return 2;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return 3;
        default:
            return -1;
    }
}

// A game controller's face buttons as the stick buttons 0-3. The stick's
// second button acts as the first mouse button, so A, the button a pad is
// pressed with first, is that one.
struct ControllerButton {
    SDL_GameControllerButton button;
    // Bit number in the held mask: A sets 1 << 1 = 2, B sets 1 << 0 = 1.
    int stickButton;
};
constexpr ControllerButton controllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, 1},
    {SDL_CONTROLLER_BUTTON_B, 0},
    {SDL_CONTROLLER_BUTTON_X, 2},
    {SDL_CONTROLLER_BUTTON_Y, 3},
};

// SDL falls back to video drivers that show nothing (offscreen, dummy) when
// no window system answers; a window there would wait for keys nobody can
// type. Only a user (or a test) who names such a driver gets one.
bool showsNothing(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool driverAskedFor(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked != nullptr && driver != nullptr && std::strstr(asked, driver) != nullptr;
}

std::string noDisplayReason() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0'))
        return "DISPLAY is not set: there is no window system to draw in";
    if (display != nullptr && *display != '\0')
        return std::string("no window system answers at DISPLAY=") + display;
    return std::string("no window system answers at WAYLAND_DISPLAY=") + wayland;
}

}  // namespace

SdlScreen::~SdlScreen() {
    // When controller_ is set, joystick_ was obtained from it and is closed with it, so one of the
    // two is closed, not both. The rest goes in reverse order of creation, and each test for null
    // lets a half-finished open be cleaned up here.
    if (controller_ != nullptr)
        SDL_GameControllerClose(controller_);
    else if (joystick_ != nullptr)
        SDL_JoystickClose(joystick_);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool SdlScreen::open(const std::string& title, std::string& error) {
    // The stick is read whether or not the window has the focus, as the
    // game port was.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Without any window system named there is nothing to try: SDL's probing
    // would only add its own complaints to the reason given.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return v == nullptr || *v == '\0';
    };
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        error = noDisplayReason();
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start the graphics screen: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (showsNothing(driver) && !driverAskedFor(driver)) {
        error = noDisplayReason();
        return false;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640,
                               480, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_StartTextInput();
    return true;
}

void SdlScreen::present(const Graphics& g, const MouseDriver& mouse) {
    if (renderer_ == nullptr) return;
    const bool pointer = mousePointerVisible(mouse) && g.graphicsOn;
    // The position counts while the pointer shows: moving a hidden mouse causes no redraw, and a
    // poll with nothing new costs no more than these comparisons.
    if (g.changes == shownChanges_ && pointer == shownPointerVisible_ &&
        (!pointer || (mouse.x == shownPointerX_ && mouse.y == shownPointerY_))) {
        return;
    }
    const int width = g.config.pixelWidth, height = g.config.pixelHeight;
    // The texture has the picture's own size, so a video mode of another size needs a new one.
    if (texture_ == nullptr || width != textureWidth_ || height != textureHeight_) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
        // The shown* members are still unchanged here, so the next poll tries again.
        if (texture_ == nullptr) return;
        textureWidth_ = width;
        textureHeight_ = height;
        SDL_RenderSetLogicalSize(renderer_, width, height);
        // The window first takes the picture's size (a 320-pixel mode twice
        // as large); after that it keeps whatever size the user gives it.
        if (!sized_) {
            // A 320 x 200 picture opens at 640 x 400, a 640 x 350 one at its own size.
            int scale = width < 640 ? 2 : 1;
            SDL_SetWindowSize(window_, width * scale, height * scale);
            sized_ = true;
        }
    }
    // Refilling the copy also removes the pointer drawn last time, so it has to happen before
    // drawPointer.
    visualPageArgb(g, argb_);
    // Only one pointer over the picture: the driver's, while it shows.
    if (pointer != shownPointerVisible_ || shownChanges_ == ~std::uint64_t{0}) {
        // The system cursor is switched when the pointer's visibility changes, and again on the
        // first or a forced redraw, where the remembered state may not match.
        SDL_ShowCursor(pointer ? SDL_DISABLE : SDL_ENABLE);
    }
    if (pointer) drawPointer(argb_, width, height, mouse.x, mouse.y);
    // The pitch is in bytes, 4 to an ARGB pixel: 2560 for a 640-pixel row.
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), width * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clearing blackens the bars that the logical size leaves beside or above the picture when the
    // window has another aspect.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    ++presents_;
    shownChanges_ = g.changes;
    shownPointerVisible_ = pointer;
    shownPointerX_ = mouse.x;
    shownPointerY_ = mouse.y;
}

void SdlScreen::windowSize(int& width, int& height) const {
    width = height = 0;
    if (window_ != nullptr) SDL_GetWindowSize(window_, &width, &height);
}

// Opens device 0 if no stick is held yet. While one is open, further devices are ignored, so state
// comes from a single stick.
void SdlScreen::openFirstJoystick(InputDevices& devices) {
    if (joystick_ != nullptr || SDL_NumJoysticks() < 1) return;
    // A game controller is read through its mapping, so that every pad's
    // left stick and face buttons mean the same.
    if (SDL_IsGameController(0)) {
        controller_ = SDL_GameControllerOpen(0);
        if (controller_ != nullptr) joystick_ = SDL_GameControllerGetJoystick(controller_);
    } else {
        joystick_ = SDL_JoystickOpen(0);
    }
    if (joystick_ == nullptr) return;
    devices.joystick.present = true;
    // SDL reports an axis when it moves, so a stick at rest may send nothing; until then the axes
    // read as SDL's centre value 0 and no button is down.
    devices.joystick.ax = devices.joystick.ay = devices.joystick.bx = devices.joystick.by =
        joystickAxisPosition(0);
    devices.joystick.switches = joystickNoSwitches;
}

// Needs an open stick; the caller checks joystick_. Both pointers are cleared, as joystick_
// belongs to the controller when there is one, and a null joystick_ lets openFirstJoystick take
// the next device.
void SdlScreen::closeJoystick(InputDevices& devices) {
    if (controller_ != nullptr)
        SDL_GameControllerClose(controller_);
    else
        SDL_JoystickClose(joystick_);
    controller_ = nullptr;
    joystick_ = nullptr;
    devices.joystick.present = false;
}

void SdlScreen::handleEvent(const SDL_Event& e, InputDevices& devices) {
    Keyboard& keyboard = devices.keyboard;
    switch (e.type) {
        case SDL_QUIT:
            devices.closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                windowSize(devices.roomWidth, devices.roomHeight);
                devices.roomChanged = true;
            }
            break;
        case SDL_KEYDOWN: {
            keyboard.shiftFlags = shiftFlagsOf(e.key.keysym.mod);
            TypedKey typed = translateKey(e.key.keysym.sym, e.key.keysym.mod);
            dropNextText_ = typed.chord;
            if (typed.kind == TypedKey::Kind::byte) pushKey(keyboard, typed.code);
            if (typed.kind == TypedKey::Kind::extended) pushExtendedKey(keyboard, typed.code);
            break;
        }
        case SDL_KEYUP:
            keyboard.shiftFlags = shiftFlagsOf(e.key.keysym.mod);
            break;
        case SDL_TEXTINPUT: {
            if (dropNextText_) {
                dropNextText_ = false;
                break;
            }
            std::string_view text(e.text.text);
            while (!text.empty()) {
                char32_t codePoint = 0;
                std::size_t length = decodeUtf8(text, codePoint);
                if (length == 0) break;
                int b = unicodeToCp437(codePoint);
                if (b >= 32) pushKey(keyboard, b);
                text.remove_prefix(length);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            // With the renderer's logical size set, SDL gives positions in screen pixels.
            mouseFeedMove(devices.mouse, e.motion.x, e.motion.y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            mouseFeedMove(devices.mouse, e.button.x, e.button.y);
            int bit = mouseButtonBit(e.button.button);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouseFeedButtons(devices.mouse, bit, 0);
            } else {
                mouseFeedButtons(devices.mouse, 0, bit);
            }
            break;
        }
        case SDL_JOYDEVICEADDED:
            openFirstJoystick(devices);
            break;
        case SDL_JOYDEVICEREMOVED:
            if (joystick_ != nullptr && e.jdevice.which == SDL_JoystickInstanceID(joystick_))
                closeJoystick(devices);
            break;
        case SDL_JOYAXISMOTION: {
            if (joystick_ == nullptr || controller_ != nullptr ||
                e.jaxis.which != SDL_JoystickInstanceID(joystick_))
                break;
            unsigned position = joystickAxisPosition(e.jaxis.value);
            unsigned* axes[4] = {&devices.joystick.ax, &devices.joystick.ay, &devices.joystick.bx,
                                 &devices.joystick.by};
            if (e.jaxis.axis < 4) *axes[e.jaxis.axis] = position;
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            if (joystick_ == nullptr || controller_ != nullptr ||
                e.jbutton.which != SDL_JoystickInstanceID(joystick_))
                break;
            if (e.jbutton.button >= 4) break;
            unsigned held = 0;
            for (int b = 0; b < 4; ++b) {
                if (SDL_JoystickGetButton(joystick_, b)) held |= 1u << b;
            }
            devices.joystick.switches = joystickSwitchByte(held);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (controller_ == nullptr || e.caxis.which != SDL_JoystickInstanceID(joystick_)) break;
            unsigned* axes[4] = {&devices.joystick.ax, &devices.joystick.ay, &devices.joystick.bx,
                                 &devices.joystick.by};
            const int stickAxis = controllerStickAxis(e.caxis.axis);
            if (stickAxis >= 0) *axes[stickAxis] = joystickAxisPosition(e.caxis.value);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (controller_ == nullptr || e.cbutton.which != SDL_JoystickInstanceID(joystick_))
                break;
            unsigned held = 0;
            for (const ControllerButton& b : controllerButtons) {
                if (SDL_GameControllerGetButton(controller_, b.button)) held |= 1u << b.stickButton;
            }
            devices.joystick.switches = joystickSwitchByte(held);
            break;
        }
        default:
            break;
    }
}

void SdlScreen::handleWindowEvent(const SDL_Event& e) {
    // PresentedSource passes every event it takes, so other types must be turned away before
    // e.window is read.
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            shownChanges_ = ~std::uint64_t{0};  // nothing new drawn, but shown again
            break;
        default:
            break;
    }
}

void SdlScreen::drainEvents(InputDevices& devices) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, devices);
}

template <>
PollResult SdlInputSource::poll(InputDevices& devices) {
    screen_.present(picture_, devices.mouse);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, pollWaitMilliseconds)) {
        screen_.handleEvent(e, devices);
        screen_.drainEvents(devices);
        return PollResult::delivered;
    }
    return PollResult::nothing;
}

template <>
void SdlInputSource::pump(InputDevices& devices) {
    screen_.drainEvents(devices);
}

template <>
PollResult PresentedSource::poll(InputDevices& devices) {
    screen_.present(picture_, devices.mouse);
    // Keep the window alive; its own keys and clicks give way to the script.
    SDL_Event e;
    auto take = [&] {
        if (e.type == SDL_QUIT) devices.closeRequested = true;
        screen_.handleWindowEvent(e);
    };
    while (SDL_PollEvent(&e)) take();
    PollResult result = script_.poll(devices);
    // An idle poll in a window takes the moment a real one would, so that
    // <Idle N> keeps the picture up long enough to be looked at.
    if (result == PollResult::nothing && SDL_WaitEventTimeout(&e, pollWaitMilliseconds)) take();
    return result;
}

}  // namespace platform
