// Feeds arbitrary text to the line parser and the settings-file parser, with
// a dispatcher that applies settings for both programs and writes them back,
// so every value a file can carry passes the readers and the writer.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/command_parser.h"
#include "core/settings.h"
#include "core/settings_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (core::Flavour flavour : {core::Flavour::tree, core::Flavour::editor}) {
        core::Settings settings;
        core::resetSettings(settings, flavour);
        core::CommandHooks hooks;
        hooks.dispatch = [&](std::string_view key, std::string_view value) {
            core::PreparedCommand c;
            if (!core::prepareCommand(key, value, c)) return core::emptyKeyResult;
            if (!c.value.empty()) (void)core::applySetting(settings, flavour, c.key, c.value);
            // Any other key ends the file, as an unknown command ends a start.
            return c.key.size() > 12 ? 1 : 0;
        };
        hooks.cnamesEntry = [](std::string_view entry) {
            if (entry.empty() || entry.front() != '{') __builtin_trap();
        };
        (void)core::parseSettingsText(text, hooks);
        (void)core::parseCommandLine(text, hooks);
        (void)core::colourFromName(text);
        const std::string lines = core::settingsLines(settings, flavour);
        core::Settings again;
        core::resetSettings(again, flavour);
        hooks.dispatch = [&](std::string_view key, std::string_view value) {
            core::PreparedCommand c;
            if (core::prepareCommand(key, value, c) && !c.value.empty())
                (void)core::applySetting(again, flavour, c.key, c.value);
            return 0;
        };
        (void)core::parseSettingsText(lines, hooks);
        // What was written reads back as written.
        const core::SettingsTable& t = core::settingsTable(flavour);
        for (const auto& row : t.integers) {
            // The editor leaves out the two keys it reads as its title command.
            if (flavour == core::Flavour::editor && row.key.starts_with("TI")) continue;
            if (settings.*row.field != again.*row.field) __builtin_trap();
        }
        for (const auto& part : {t.colourRoles, t.stateColours})
            for (const auto& row : part)
                if (settings.*row.field != again.*row.field) __builtin_trap();
    }
    return 0;
}
