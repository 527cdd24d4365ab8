/*
 * Joins a text page, an input and a TextScreen built on both, and lets a parsed key script feed
 * the input while the code under test runs. A shot is taken when the script reaches it, so a test
 * can check pages that have since been painted over.
 */
#pragma once
// A headless screen whose keys come from a key script; <Shot NAME> keeps
// the page's rows as text under NAME.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nuxa/screen/text_screen.h"
#include "platform/input/script_source.h"

namespace nuxa::test {

struct ScriptedScreen {
    platform::TextPage page;
    platform::Input input;
    bool commandLineMode = false;
    std::unique_ptr<platform::ScriptSource> source;
    // Members are built in the order they are declared, so the page, the input and the mode must
    // stay above the screen that takes them.
    TextScreen screen{page, input, commandLineMode};
    std::map<std::string, std::vector<std::string>> shots;

    explicit ScriptedScreen(std::string_view keys) {
        platform::KeyScript script;
        std::string error;
        EXPECT_TRUE(platform::parseKeyScript(keys, script, error)) << error;
        // The callback holds this object's address, so a ScriptedScreen has to stay where it was
        // built.
        source = std::make_unique<platform::ScriptSource>(std::move(script),
                                                          [this](const std::string& name) {
                                                              shots[name] = rows();
                                                              return true;
                                                          });
        input.source = source.get();
    }

    std::string row(int r) const {
        std::string s;
        for (int c = 0; c < platform::textColumns; ++c)
            s += static_cast<char>(platform::charAt(page, r, c));
        return s;
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int r = 0; r < platform::textRows; ++r) out.push_back(row(r));
        return out;
    }
    int attr(int r, int c) const { return platform::attributeAt(page, r, c); }
};

// The row without its trailing blanks.
inline std::string trimmed(std::string row) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

}  // namespace nuxa::test
