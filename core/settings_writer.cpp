/*
 * Turns a Settings into command lines that the same program reads back, and saves them.
 * settingsLines builds the text for both writers: writeSettings checks the name, asks before
 * replacing a file and commits its own SafeFile, while writeSettingsLines adds to a SafeFile that
 * its caller opened and must commit. The two functions on settings file names serve the opposite
 * case, a data file about to be written under a name that is read as settings.
 */
#include "core/settings_writer.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/text.h"

namespace core {

namespace {

// Data files are ".ss" files; a settings save must never replace one. The
// extension runs from the first "." of the file's own name, so "./x.ss" and
// "MOTHS.SS" are refused too.
bool isDataFileName(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view ownName =
        slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = ownName.find('.');
    return dot != std::string_view::npos && base::equalsIgnoringCase(ownName.substr(dot), ".ss");
}

bool writtenByEditor(std::string_view key) {
    return key != "TISCRN" && key != "TINDENT";
}

// The semicolon is needed: a line such as "NAKED 1" without it sets nothing when read back.
void appendLine(std::string& out, std::string_view key, std::string_view value) {
    out.append(key).append(" ").append(value).append(";\n");
}

// Each hook may be left empty, and calling an empty std::function throws, hence the tests. The
// plain "NOT" is for a declined question; failures pass their own text.
void notWritten(const SettingsWriteHooks& hooks, const std::string& message = "NOT") {
    if (hooks.showMessage) hooks.showMessage(message);
    if (hooks.beep) hooks.beep();
}

}  // namespace

bool isSettingsFileName(std::string_view path) {
    const auto settingsName = [](std::string_view name) {
        const std::size_t slash = name.rfind('/');
        const std::string_view base =
            slash == std::string_view::npos ? name : name.substr(slash + 1);
        // Counted from the first dot, so "moths.arx" is a settings name and "moths.old.arx", with
        // the extension ".old.arx", is not.
        const std::size_t dot = base.find('.');
        if (dot == std::string_view::npos) return false;
        const std::string_view extension = base.substr(dot);
        return extension == ".arx" || extension == ".nux";
    };
    // A save over a link writes the file the link leads to.
    return settingsName(path) || settingsName(fileSavedAt(std::string(path)));
}

std::string settingsFileQuestion(std::string_view path, bool exists) {
    return fileSavedAt(std::string(path)) +
           (exists ? " IS A SETTINGS FILE: write a data file over it? (y or n)"
                   : " IS A SETTINGS FILE NAME: write a data file there? (y or n)");
}

std::string settingsLines(const Settings& s, Flavour flavour, LinesFor linesFor) {
    const bool settingsFile = linesFor == LinesFor::settingsFile;
    const SettingsTable& t = settingsTable(flavour);
    std::string out;
    for (const auto& row : t.integers) {
        if (flavour == Flavour::editor && !writtenByEditor(row.key)) continue;
        appendLine(out, row.key, std::to_string(s.*row.field));
    }
    for (const auto& row : t.reals) {
        // Large enough for any finite float: FLT_MAX has 39 digits, and with sign, point, two
        // decimals and the closing zero it takes 44 characters. Two decimals also mean that 0.333
        // is saved as 0.33.
        char number[64];
        std::snprintf(number, sizeof number, "%2.2f", static_cast<double>(s.*row.field));
        appendLine(out, row.key, number);
    }
    // In the editor HCOL and CHI share one member, so it is written twice: with the value 12,
    // "HCOL 12;" among the integers and "CHI LRED;" here. Both read back as the same number.
    for (const auto& row : t.colourRoles) appendLine(out, row.key, colourName(s.*row.field));
    for (const auto& row : t.stateColours) appendLine(out, row.key, colourName(s.*row.field));
    if (flavour == Flavour::tree) appendLine(out, "CBACK", colourName(s.cback));
    if (settingsFile && !s.henpath.empty()) appendLine(out, "HENPATH", s.henpath);
    out.append(";\n");
    if (settingsFile && !s.pinit.empty()) appendLine(out, "PRINT-INIT", s.pinit);
    return out;
}

SettingsWrite writeSettings(const Settings& s, Flavour flavour, std::string_view fileName,
                            std::string_view dataFileName, const SettingsWriteHooks& hooks) {
    // An empty name becomes the data file's and is then refused by one of the next two checks,
    // before any file is touched.
    const std::string name(fileName.empty() ? dataFileName : fileName);
    if (isDataFileName(name)) {
        if (hooks.showMessage) hooks.showMessage("CANNOT clSAVE TO .ss FILE");
        return SettingsWrite::refused;
    }
    if (name == dataFileName) {
        if (hooks.showMessage) hooks.showMessage("FILE NAME  NOT ALLOWED");
        return SettingsWrite::refused;
    }
    struct stat existing {};
    // stat follows links, so a link to an existing file raises the question too. When it fails, as
    // for a new name, no question is asked and open decides.
    if (::stat(name.c_str(), &existing) == 0) {
        std::string question = "FILE " + name + " EXISTS: write over? (y or n)";
        if (flavour == Flavour::editor) question += ":";
        // Without an askOverwrite hook the answer counts as no, so an existing file is not
        // replaced unless someone agreed.
        if (!hooks.askOverwrite || !hooks.askOverwrite(question)) {
            notWritten(hooks);
            return SettingsWrite::notWritten;
        }
    }
    SafeFile out;
    if (!out.open(name, hooks.fileOptions)) {
        notWritten(hooks, notWrittenText(out, name));
        return SettingsWrite::notWritten;
    }
    out.write(settingsLines(s, flavour));
    // Success is reported only after the commit.
    if (!out.commit()) {
        notWritten(hooks, notWrittenText(out, name));
        return SettingsWrite::notWritten;
    }
    return SettingsWrite::written;
}

bool writeSettingsLines(SafeFile& out, const Settings& s, Flavour flavour) {
    // The line feed ends whatever stands before, so the first key starts its own line.
    return out.write("\n") && out.write(settingsLines(s, flavour, LinesFor::dataFile));
}

}  // namespace core
