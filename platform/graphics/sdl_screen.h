#pragma once
// The graphics screen in an SDL2 window, and SDL2 events as the keyboard,
// mouse driver and joystick.
//
// The window shows the visual page scaled to fit, aspect kept, through the
// palette (a streaming ARGB texture), with the mouse driver's pointer drawn
// over the picture. The source presents the screen whenever it is polled and
// something changed, so drawing needs no presenting calls of its own.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/input/input.h"
#include "platform/input/screen_sources.h"

namespace platform {

// What one SDL key press types: nothing, a byte, or an extended key.
struct TypedKey {
    enum class Kind { none, byte, extended } kind = Kind::none;
    int code = 0;
    bool chord = false;  // typed with Ctrl or Alt: the text event that follows is not a key
};
TypedKey translateKey(SDL_Keycode key, Uint16 modifiers);
unsigned shiftFlagsOf(Uint16 modifiers);

class SdlScreen {
public:
    SdlScreen() = default;
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;
    ~SdlScreen();

    // Starts SDL video and joysticks and opens the window; false with
    // `error` set when that cannot be done.
    [[nodiscard]] bool open(const std::string& title, std::string& error);
    // Shows the visual page if it or the pointer changed since last shown.
    void present(const Graphics& g, const MouseDriver& mouse);
    // Turns one SDL event into keyboard, mouse and joystick state.
    void handleEvent(const SDL_Event& event, InputDevices& devices);
    // Handles every event pending now.
    void drainEvents(InputDevices& devices);
    // A window event that needs the picture drawn again (resized, uncovered).
    void handleWindowEvent(const SDL_Event& event);
    std::uint64_t presentCount() const { return presents_; }
    // The window's size in pixels now; 0 before it is open.
    void windowSize(int& width, int& height) const;
    Uint32 windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

private:
    void openFirstJoystick(InputDevices& devices);
    void closeJoystick(InputDevices& devices);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Joystick* joystick_ = nullptr;
    SDL_GameController* controller_ = nullptr;  // when the stick is a game controller
    int textureWidth_ = 0, textureHeight_ = 0;
    bool sdlStarted_ = false;
    bool sized_ = false;
    bool dropNextText_ = false;
    std::uint64_t shownChanges_ = ~std::uint64_t{0};
    int shownPointerX_ = -1, shownPointerY_ = -1;
    bool shownPointerVisible_ = false;
    std::uint64_t presents_ = 0;
    std::vector<std::uint32_t> argb_;
};

// Input from the window; each poll presents, then waits a moment for events.
using SdlInputSource = ScreenSource<SdlScreen, const Graphics>;
template <>
PollResult SdlInputSource::poll(InputDevices& devices);
template <>
void SdlInputSource::pump(InputDevices& devices);

// Another source (a key script) with the window kept shown and responsive.
using PresentedSource = ScreenScriptSource<SdlScreen, const Graphics>;
template <>
PollResult PresentedSource::poll(InputDevices& devices);

}  // namespace platform
