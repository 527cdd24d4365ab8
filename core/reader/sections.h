#pragma once
// The sections of a Hennig86 data file (and of the later dialect), which the
// file loop dispatches to by keyword and the typed commands read in string
// mode: xread.cpp, sections.cpp, dialect.cpp and sets.cpp. Internal to the
// reader; the NEXUS reader's entry is in nexus_read.h.

#include "core/errors.h"
#include "core/reader/context.h"

namespace core {

// Sections; each returns Error::none, or the error it reported.
Error readXread(ReadContext& ctx);
Error readTread(ReadContext& ctx);
Error readCcode(ReadContext& ctx);
Error readOutgroup(ReadContext& ctx);
Error readTaxonCodes(ReadContext& ctx);
// The later dialect's own sections.
Error readNstates(ReadContext& ctx);
Error readCnamesSection(ReadContext& ctx);
Error readSmatrix(ReadContext& ctx);
// «xgroup =0 (title) 0.55 =1 56.79;» and «blocks 0 56;»: the character
// groups and blocks, kept as the parts of the partitions "xgroup" and
// "blocks".
Error readXgroup(ReadContext& ctx);
Error readBlocksCommand(ReadContext& ctx);
// A character that a step matrix names: read as nonadditive, and told once.
void markStepMatrix(ReadContext& ctx, int character);
void tellStepMatrices(ReadContext& ctx);

}  // namespace core
