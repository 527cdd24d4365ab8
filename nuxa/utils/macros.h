#pragma once
// Command macros (a name typed as a command runs its file) and key macros
// (a KEYMACROS item runs its file).

#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"

namespace nuxa {

inline constexpr std::size_t maxCommandMacros = 10;
inline constexpr std::size_t maxKeyMacros = 5;
inline constexpr std::size_t maxKeyMacroFileLength = 59;
inline constexpr std::size_t macroNameLength = 30;  // as much of a key as commands compare

// A named command file; running while its commands are being read, so that
// it cannot start itself again.
struct CommandMacro {
    std::string name, file;
    bool running = false;
    // Defined by a data file: its file runs with the data file's trust even
    // when the user types the name, or a data file could give a macro a
    // command's name and have the user start the shell with it.
    bool definedByDataFile = false;
};

struct KeyMacro {
    std::string label;  // the KEYMACROS item
    std::string file;
    char hotLetter = 0;
    bool definedByDataFile = false;
};

// The name "NAME file" defines: its first 30 characters upper-cased; empty
// without a blank.
std::string command_macro_name(std::string_view text);

// "NAME file": Error::macroTableFull with ten macros already, Error::macroNoBlank
// without a file name; otherwise the macro is added (its name upper-cased).
[[nodiscard]] core::Error define_command_macro(std::vector<CommandMacro>& macros,
                                               std::string_view text, bool fromDataFile);

enum class KeyMacroResult { defined, tooMany, noFile };

// "label file": the next KEYMACROS item. Its hot letter is the file name's
// first capital lower-cased, or the file name's first character.
KeyMacroResult define_key_macro(std::vector<KeyMacro>& macros, std::string_view text,
                                bool fromDataFile);

}  // namespace nuxa
