/*
 * Builds three reports from the steps, minimum steps and bush steps the model keeps for each
 * character. The summary prints a line per character while it fills SummaryCounts, then prints a
 * page of totals from those counts. The discordance report is the one that changes shared state:
 * it optimises characters again under both codings, overwriting their fit and the score, and puts
 * back the coding and the current character. The weight line only reads the fit.
 */
#include "arbrix/reports/fit_reports.h"

#include <cstdint>
#include <optional>

#include "arbrix/reports/report_file.h"
#include "arbrix/reports/report_text.h"

namespace arbrix {

namespace {

constexpr int summaryLinesPerScreen = 23;
constexpr int discordanceLinesPerScreen = 22;

std::size_t at(int c) {
    return static_cast<std::size_t>(c);
}

void waitForEnter(const ReportIo& io, const char* prompt) {
    print(io, prompt);
    pause(io);
}

// Filled line by line in showCharacterLine and read once by showTotals. Every character falls into
// exactly one of multistate, binary and invariant; the other counts overlap these.
struct SummaryCounts {
    int homoplastic = 0;
    int binary = 0;
    int invariant = 0;
    int multistate = 0;
    int multistateNonadditive = 0;
    int nonadditiveBinary = 0;  // nonadditive with m <= 1
    int deactivated = 0;
    int uninformative = 0;
};

void showCharacterLine(const ReportContext& rc, const ReportIo& io, int c, SummaryCounts& n) {
    const core::CharacterInfo& info = rc.matrix.characters[at(c)];
    const std::int32_t steps = rc.model.fit.steps[at(c)];
    const std::int32_t m = rc.model.fit.minimumSteps[at(c)];
    const std::int32_t g = rc.model.fit.bushSteps[at(c)];
    // The colour has to be set before the line is printed and stays on afterwards, so the caller
    // restores the normal one when the list ends.
    textColour(io, steps > m ? rc.settings.chom : rc.settings.ctext);
    std::string line;
    appendf(line, "ch.%d", c);
    // The class follows from the minimum steps under the present coding, not from the number of
    // states. States 0 and 2 give m = 2 when additive, hence multistate, but m = 1 when
    // nonadditive, hence binary.
    if (m > 1) {
        appendf(line, "\t(%d-%d)   ", info.lowestState, info.highestState);
        ++n.multistate;
        if (info.nonadditive) ++n.multistateNonadditive;
    } else if (m == 1) {
        line += "\tb       ";
        ++n.binary;
    } else {
        line += "\tconstant";
        ++n.invariant;
    }
    if (steps > m) ++n.homoplastic;
    if (info.nonadditive && m <= 1) ++n.nonadditiveBinary;
    if (info.deactivated) ++n.deactivated;
    line += info.deactivated ? " ]" : "  ";
    line += info.nonadditive ? " -" : "  ";
    if (info.weight == 1) {
        appendf(line, " L = %d     ", steps);
    } else {
        // The weight is widened before the product, which could pass the range of int. Weight 3
        // with 2 steps prints "L=/3 * 2 = 6".
        appendf(line, " L=/%d * %d = %lld", info.weight, steps,
                static_cast<long long>(info.weight) * steps);
    }
    appendf(line, "\tc=%d", characterCI(rc.model.fit, c));
    appendf(line, ", r=%d", characterRI(rc.model.fit, c));
    // With g equal to m even the bush needs no extra step, so the character cannot tell one tree
    // from another. Characters without steps are kept out, as constant ones are already counted as
    // invariant.
    if (steps != 0 && g == m) {
        line += " aut";
        ++n.uninformative;
    }
    line += '\n';
    print(io, line);
}

void showTotals(const ReportContext& rc, const ReportIo& io, const SummaryCounts& n) {
    const int ntax = rc.matrix.ntax;
    const int nchar = rc.matrix.nchar;
    // The share of one character in percent, so that a count times p is its percentage: 1 of 6
    // characters gives 16.7. With no characters it is 0 instead of a division by zero.
    const double p = nchar > 0 ? 100.0 / nchar : 0.0;
    const long long cells = static_cast<long long>(ntax) * nchar;
    std::string text = "SUMMARY STATS\n\n";
    const std::optional<int> ci = treeCI(rc.model.score);
    const std::optional<int> ri = treeRI(rc.model.score);
    if (ci) appendf(text, "CI=%d ", *ci);
    if (ri) appendf(text, " RI=%d ", *ri);
    if (ci || ri) text += '\n';
    appendf(text, "%d taxa, %d characters = %lld cells\n", ntax, nchar, cells);
    const double missingShare = cells > 0 ? 100.0 * rc.matrix.totalMissing / cells : 0.0;
    appendf(text, "%d missing values = %2.1f %c\n", rc.matrix.totalMissing, missingShare, '%');
    appendf(text, "\n%d [%2.1f %c] characters are homoplasious", n.homoplastic, n.homoplastic * p,
            '%');
    appendf(text, "\n%d characters are deactivated, leaving %d characters activated", n.deactivated,
            nchar - n.deactivated);
    // Never negative, since multistateNonadditive is raised only together with multistate.
    const int additive = n.multistate - n.multistateNonadditive;
    appendf(text, "\n%d [%2.1f %c] characters are binary", n.binary, n.binary * p, '%');
    appendf(text, "\n%d [%2.1f %c] characters are multistate", n.multistate, n.multistate * p, '%');
    appendf(text, "\n%d [%2.1f %c] characters are multistate additive", additive, additive * p,
            '%');
    appendf(text, "\n%d [%2.1f %c] characters are multistate nonadditive", n.multistateNonadditive,
            n.multistateNonadditive * p, '%');
    // A nonadditive change never shows as a reversal, so binary characters
    // must be additive for their reversals to be mapped.
    if (n.nonadditiveBinary != 0) {
        appendf(text, "\n%d BINARY CHARS. SET AS ADDITIVE - FOR MAPPING REV. ONLY",
                n.nonadditiveBinary);
    }
    if (n.uninformative != 0) appendf(text, "\n%d aut'apo'morphies", n.uninformative);
    if (n.invariant != 0) {
        appendf(text, "\nWARNING: %d INVARIANT CHARACTER", n.invariant);
        if (n.invariant > 1) text += 'S';
    }
    appendf(text, "\n%d trees in memory\n", rc.model.store.count);
    print(io, text);
}

}  // namespace

void showSummaryStats(const ReportContext& rc, const ReportIo& io) {
    clearText(io);
    SummaryCounts counts;
    int lines = 0;
    for (int c = 0; c < rc.matrix.nchar; ++c) {
        // Tested before a line is printed, not after, so a list of exactly 23 characters ends with
        // the closing prompt alone and shows no empty page.
        if (lines == summaryLinesPerScreen) {
            waitForEnter(io, "\nHIT RETURN TO CONTINUE ");
            clearText(io);
            lines = 0;
        }
        showCharacterLine(rc, io, c, counts);
        ++lines;
    }
    // The last character may have been homoplastic and left its colour on; the prompt and the
    // totals need the normal one.
    textColour(io, rc.settings.ctext);
    waitForEnter(io, "\nHIT ENTER TO CONTINUE ");
    clearText(io);
    showTotals(rc, io, counts);
    waitForEnter(io, "\nHIT ENTER TO CONTINUE ");
}

void writeHierarchicDiscordance(const ReportContext& rc, const ReportIo& io,
                                const std::string& path) {
    core::SafeFile file;
    const bool toFile = !path.empty() && openReportFile(path, io, file);
    // A file declined or not writable: the report comes to the screen
    // instead, after the NOT and the bell of every writer, so that a batch
    // run ends with its failure code.
    if (!path.empty() && !toFile) showNot(io, file, path);
    // A null file makes the sink write to the screen, so the code below is the same for both and
    // asks toScreen only where it pages.
    const ReportSink out{io, toFile ? &file : nullptr};
    if (!toFile) clearText(io);
    // rc is const, but the assignment in the loop goes through it to the caller's own variable, so
    // the value must be kept here and put back after the loop.
    const int remembered = rc.currentCharacter;
    out.put("\nHIERARCHIC DISCORDANCE\n");
    out.put("hd = 100 * ((steps as +) - (steps as -)) / ((hsteps as +) - (steps as -))\n\n");
    int count = 0;
    for (int c = 0; c < rc.matrix.nchar; ++c) {
        core::CharacterInfo& info = rc.matrix.characters[at(c)];
        const std::int32_t g = rc.model.fit.bushSteps[at(c)];
        // Leaving out characters that are already nonadditive is also what lets the loop set the
        // flag back to a plain 0: each character that gets past this line was additive before.
        if (info.nonadditive || g <= 1 || rc.model.fit.minimumSteps[at(c)] <= 1) continue;
        if (++count > discordanceLinesPerScreen && out.toScreen()) {
            waitForEnter(io, "\nHIT ENTER TO CONTINUE ");
            clearText(io);
            count = 0;
        }
        rc.currentCharacter = c;
        info.nonadditive = 1;
        optimiseCharacter(rc.model.tree, rc.matrix, rc.model.fit, rc.model.score,
                          TieRule::highestState, c);
        // Must be copied before the second pass, which overwrites the same entry. The additive
        // pass comes last so that fit and score end up matching the restored coding.
        const std::int32_t minus = rc.model.fit.steps[at(c)];
        info.nonadditive = 0;
        optimiseCharacter(rc.model.tree, rc.matrix, rc.model.fit, rc.model.score,
                          TieRule::highestState, c);
        const std::int32_t plus = rc.model.fit.steps[at(c)];
        // Equal values would make the divisor 0. For states 0 0 2 2 on ((0 1)(2 3)), plus is 2,
        // minus 1 and g 4, so hd = 100 * 1 / 3, cut to 33.
        if (minus != g) {
            std::string line;
            appendf(line, "Char. %d: Steps as (+) = %d; Steps as (-) = %d; hd = %d\n", c, plus,
                    minus, 100 * (plus - minus) / (g - minus));
            out.put(line);
        }
    }
    rc.currentCharacter = remembered;
    if (toFile) {
        finishReportFile(file, io);
        return;
    }
    waitForEnter(io, "\nHIT ENTER TO CONTINUE ");
}

void showFitWeights(const ReportContext& rc, const ReportIo& io, int kind) {
    clearText(io);
    std::string text = "ccode ";
    const int nchar = rc.matrix.nchar;
    // Both indices count as 100 for a character that cannot show homoplasy
    // on any tree or has no step on this one.
    const auto fitIndex = [&](int c, bool retention) {
        const std::int32_t steps = rc.model.fit.steps[at(c)];
        if (rc.model.fit.bushSteps[at(c)] == rc.model.fit.minimumSteps[at(c)] || steps == 0)
            return 100;
        return retention ? characterRI(rc.model.fit, c) : characterCI(rc.model.fit, c);
    };
    if (kind >= 0 && kind <= 2) {
        for (int c = 0; c < nchar; ++c) {
            const int ci = fitIndex(c, false);
            const int ri = fitIndex(c, true);
            // Both indices are percentages, so their product is divided by 100 to stay on that
            // scale: 50 and 60 give 30.
            const int w = kind == 0 ? ri : kind == 1 ? ci : ci * ri / 100;
            appendf(text, " /%d %d", w, c);
        }
    } else if (kind == 3) {
        // The weight runs far past 16 bits on ordinary matrices.
        long long sum = 0;
        for (int c = 0; c < nchar; ++c) sum += fitIndex(c, true);
        // For 3 characters and 4 taxa this is 3 * 2 * 100 = 600. If the retention indices are 100,
        // 0 and 100, their sum is 200 and an index of 100 becomes 100 * 600 / 200 = 300.
        // Multiplying before dividing leaves a single truncation, at the end.
        const long long scale = static_cast<long long>(nchar) * (rc.matrix.ntax - 2) * 100;
        for (int c = 0; c < nchar; ++c) {
            const int r = characterRI(rc.model.fit, c);
            const long long w = sum == 0 ? 0 : r * scale / sum;
            appendf(text, "[r=%d] /%lld %d", r, w, c);
        }
    }
    text += ";\n";
    print(io, text);
    pause(io);
}

}  // namespace arbrix
