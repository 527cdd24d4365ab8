// Key scripts are read from files a test names: any bytes must parse or be
// refused with a message, never crash, and a parsed script must replay.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/input.h"
#include "platform/input/script_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::KeyScript script;
    std::string error;
    if (!platform::parseKeyScript(text, script, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    platform::ScriptSource source(std::move(script), [](const std::string&) { return true; });
    platform::Input input;
    input.source = &source;
    // Every event, idle polls included, is handed out in a bounded number of polls.
    for (int polls = 0; polls < 1000000 && !platform::inputExhausted(input); ++polls) {
        if (platform::keyWaiting(input)) (void)platform::readKeyByte(input);
        (void)platform::readMouse(input);
        (void)platform::readJoystickSwitches(input);
    }
    return 0;
}
