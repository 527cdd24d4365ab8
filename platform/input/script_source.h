#pragma once
// Input from a key script: each poll hands out the script's next event.

#include <functional>
#include <string>

#include "platform/input/input.h"
#include "platform/input/key_script.h"

namespace platform {

class ScriptSource : public InputSource {
public:
    // `takeShot` writes a screenshot to the file named; the program supplies
    // it, since only it knows its screen. A failed shot is reported on stderr.
    ScriptSource(KeyScript script, std::function<bool(const std::string&)> takeShot);
    PollResult poll(InputDevices& devices) override;

    const KeyScript& script() const { return script_; }

private:
    KeyScript script_;
    std::function<bool(const std::string&)> takeShot_;
    int idleLeft_ = -1;  // polls left of the current <Idle N>; -1 none started
};

}  // namespace platform
