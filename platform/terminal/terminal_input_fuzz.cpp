// Whatever bytes a terminal sends (a line noise, a hostile answer to a
// question) decode without fault into keys within the keyboard's range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/terminal_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::TerminalInputDecoder decoder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // In two reads split where the first byte says, as a terminal's bytes come.
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    decoder.feed(bytes.substr(0, cut));
    decoder.decode();
    decoder.feed(bytes.substr(cut));
    decoder.decode();
    decoder.flushPending();
    if (decoder.holdingBack()) std::abort();
    for (const platform::TerminalKeyEvent& e : decoder.events) {
        if (e.kind == platform::TerminalKeyEvent::Kind::key && (e.code < 1 || e.code > 255))
            std::abort();
        if (e.kind == platform::TerminalKeyEvent::Kind::mouse && (e.column < 0 || e.row < 0))
            std::abort();
    }
    return 0;
}
