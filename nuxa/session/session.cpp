/*
 * Sets the values a run starts from, records how it ends, and builds the farewell text and the
 * settings file's name from the session. Ending is no more than a flag and a code here, which the
 * farewell is later made from.
 */
#include "nuxa/session/session.h"

#include <cstdlib>

#include "nuxa/session/menu_table.h"

namespace nuxa {

void reset_session(Session& s) {
    core::resetSettings(s.settings, core::Flavour::editor);
    s.reader = core::Reader{};
    s.reader.flavour = core::Flavour::editor;
    s.matrix = core::DataMatrix{};
    s.matrix.form = core::CellForm::codes;
    s.view = GridView{};
    s.menus = build_menus();
    // Read after the defaults are in place, so that a variable that is set replaces them; one that
    // is not set leaves its field alone.
    if (const char* path = std::getenv("HENPATH")) s.settings.henpath = path;
    if (const char* path = std::getenv("ARBXPATH")) s.treeProgramPath = path;
    if (const char* dir = std::getenv("NUXADIR")) s.editorDirectory = dir;
}

void leave_program(Session& s, int code) {
    // The first code stands: a failure met while the loops unwind cannot replace it.
    if (s.ending) return;
    s.ending = true;
    s.exitCode = code;
}

std::string farewell_text(const Session& s) {
    std::string text = "\nNUXA " + std::string(programVersion) + " ENDED GRACEFULLY\n";
    text += "\n" + s.lastMessage + " : RETURN CODE: " + std::to_string(s.exitCode) + "\n";
    if (!s.lastLocation.empty()) text += s.lastLocation + "\n";
    if (s.exitCode == 1) text += "\nFILE " + s.dataFileName + " NOT FOUND\n";
    if (s.exitCode == 2) text += "\nFILE " + s.dataFileName + " NOT HENNIG86 or NO XREAD\n";
    text += "WE NOW RETURN CONTROL OF YOUR TELEVISION TO YOU\n";
    return text;
}

std::string settings_file_name(std::string_view dataFileName) {
    // Only the file's own name is looked at, so that "../data.ss" gives
    // "../data.nux" and not a name cut inside its folder.
    const std::size_t nameStart = dataFileName.rfind('/');
    const std::size_t from = nameStart == std::string_view::npos ? 0 : nameStart + 1;
    // "a.b/run.x.ss" has its name at 4 and its first "." at 7, giving "a.b/run.nux". Without a "."
    // the whole text is taken.
    const std::size_t dot = dataFileName.find('.', from);
    return std::string(dataFileName.substr(0, dot)) + ".nux";
}

}  // namespace nuxa
