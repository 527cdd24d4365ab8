/*
 * Runs command lines against one Settings and records the outcome for tests to inspect. run hands
 * a line to the parser, which calls dispatch back through hooks for the commands it finds;
 * dispatch offers each to applySetting first and then to the few keys outside the table.
 */
#pragma once
// Tests only: a dispatcher that knows nothing but the settings and the lines
// written beside them, as a program's dispatcher would run them.

#include <string>
#include <vector>

#include "core/command_parser.h"
#include "core/settings.h"

namespace core::testing_support {

struct SettingsDispatcher {
    Settings settings;
    Flavour flavour;
    std::vector<std::string> notUnderstood;
    int calibrations = 0;

    explicit SettingsDispatcher(Flavour f) : flavour(f) { resetSettings(settings, f); }

    int dispatch(std::string_view key, std::string_view value) {
        PreparedCommand c;
        if (!prepareCommand(key, value, c)) return emptyKeyResult;
        SettingHooks hooks;
        // Counts instead of calibrating, so a test can see how often it was asked for.
        hooks.calibrateJoystick = [this] { ++calibrations; };
        if (!c.value.empty() && applySetting(settings, flavour, c.key, c.value, hooks)) return 0;
        if (!c.value.empty() && flavour == Flavour::tree && keyMatches(c.key, "CBACK", 3)) {
            settings.cback = colourFromName(c.value);
        } else if (!c.value.empty() && keyMatches(c.key, "HENPATH", 4)) {
            settings.henpath = c.value;
        } else if (keyMatches(c.key, "PRINT-INIT", 10) || keyMatches(c.key, "PINIT", 8)) {
            // No check for an empty value here, unlike the branches above.
            settings.pinit = c.value;
        } else {
            notUnderstood.push_back(c.key);
        }
        return 0;
    }

    CommandHooks hooks() {
        CommandHooks h;
        // Captures this, so the returned hooks must not outlive the dispatcher.
        h.dispatch = [this](std::string_view k, std::string_view v) { return dispatch(k, v); };
        return h;
    }

    int run(std::string_view line) { return parseCommandLine(line, hooks()); }
};

}  // namespace core::testing_support
