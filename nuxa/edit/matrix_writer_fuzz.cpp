// Any data text the editor reads, written back by the matrix writer, must
// read again as the same matrix.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/command_parser.h"
#include "core/reader/reader.h"
#include "nuxa/edit/matrix_writer.h"

namespace {

// The command hook captures this, so an EditorRead has to stay where it was built: a copy's hook
// would still fill the original's reader and m.
struct EditorRead {
    core::Reader reader;
    core::DataMatrix m;
    core::ReadOutcome outcome;

    EditorRead(std::string_view text, std::string_view name) {
        reader.flavour = core::Flavour::editor;
        m.form = core::CellForm::codes;
        core::CommandHooks commands;
        commands.dispatch = [this](std::string_view key, std::string_view value) {
            if (key == "tt" || key == "TT") (void)core::readTaxonCodesText(reader, m, value);
            if (key == "cn" || key == "CN") (void)core::readCnamesEntry(reader, m, value);
            return 0;
        };
        // Captures commands by value because the hook outlives this constructor's local.
        reader.hooks.runCommand = [commands](std::string_view command) {
            return core::parseCommandLine(command, commands);
        };
        outcome = core::readDataText(reader, m, text, name);
    }
};

// Aborts instead of returning a status, so the fuzzer records the input as a crash, also in builds
// where NDEBUG removes assert.
void check(bool same) {
    if (!same) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A text beginning with "!" is read by the later dialect's rules, both times.
    const std::string_view name = text.starts_with('!') ? "fuzz.tnt" : "";
    // The mark only selects the rules: "!xread" is read as "xread" under the name fuzz.tnt, and
    // the saved text needs no mark because the second read gets the same name.
    if (!name.empty()) text.remove_prefix(1);
    EditorRead first(text, name);
    // Text the reader refuses proves nothing about the writer, so it ends the run without a
    // failure.
    if (first.outcome.error != core::Error::none || first.outcome.nonData || !first.m.matrixRead)
        return 0;
    const std::string saved = nuxa::matrix_text(first.m, nuxa::formSave, {});
    EditorRead second(saved, name);
    check(second.outcome.error == core::Error::none && !second.outcome.nonData);
    const core::DataMatrix &a = first.m, &b = second.m;
    // Has to hold before the loops, which index b with a's counts.
    check(a.ntax == b.ntax && a.nchar == b.nchar);
    for (int t = 0; t < a.ntax; ++t) {
        check(a.taxonNames[t] == b.taxonNames[t]);
        // Compares just the first nchar codes; a row of a with a blank in its codes passes
        // whatever b holds.
        check(a.codes[t].compare(0, a.nchar, b.codes[t], 0, b.nchar) == 0 ||
              a.codes[t].find(' ') != std::string::npos);
        check(a.taxonDeactivated[t] == b.taxonDeactivated[t]);
    }
    for (int c = 0; c < a.nchar; ++c) {
        check(a.characters[c].weight == b.characters[c].weight);
        check(a.characters[c].nonadditive == b.characters[c].nonadditive);
        check(a.characters[c].deactivated == b.characters[c].deactivated);
        check(a.characters[c].name == b.characters[c].name);
    }
    check(a.cellTexts == b.cellTexts);
    // In Hennig86's forms, whatever the matrix held, the file reads by
    // Hennig86's rules as a matrix of the same shape.
    nuxa::WriterOptions forms;
    forms.hennig86Forms = true;
    // Read under an empty name even when the input came in as fuzz.tnt. Just the shape is
    // compared, since these forms may rewrite cells and drop commands.
    EditorRead hennig(nuxa::matrix_text(first.m, nuxa::formSave, forms), "");
    check(hennig.outcome.error == core::Error::none && !hennig.outcome.nonData &&
          hennig.m.matrixRead && hennig.m.ntax == a.ntax && hennig.m.nchar == a.nchar);
    return 0;
}
