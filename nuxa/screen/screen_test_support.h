#pragma once
// A screen driven by a key script, for the tests of the views and utilities
// that draw on it and read its keys.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nuxa/screen/text_screen.h"
#include "platform/input/key_script.h"
#include "platform/input/script_source.h"

namespace nuxa::screen_test {

struct Screen {
    platform::TextPage page;
    platform::Input input;
    bool commandLineMode = false;
    TextScreen screen{page, input, commandLineMode};
    std::unique_ptr<platform::ScriptSource> source;

    explicit Screen(const std::string& keys = "") {
        platform::KeyScript script;
        std::string error;
        EXPECT_TRUE(platform::parseKeyScript(keys, script, error)) << error;
        source = std::make_unique<platform::ScriptSource>(std::move(script),
                                                          [](const std::string&) { return true; });
        input.source = source.get();
    }
    std::string row(int r, int from = 0, int count = 80) const {
        std::string s;
        for (int c = from; c < from + count && c < 80; ++c)
            s += static_cast<char>(platform::charAt(page, r, c));
        return s;
    }
    int attr(int r, int c) const { return platform::attributeAt(page, r, c); }
};

}  // namespace nuxa::screen_test
