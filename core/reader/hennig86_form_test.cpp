/*
 * Checks what stands between a matrix and a save to a name read by Hennig86's rules. The first
 * test runs a table of kept commands, each with its place, through misreadByHennig86. The others
 * follow one such save: the name offered, the misfits listed, the question, the text after
 * writing, and the key that answers. Messages are compared whole, so a change of wording has to be
 * made here as well.
 */
#include "core/reader/hennig86_form.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// A kept command is misread when Hennig86's rules, with their short
// keywords, take it for a section they read: proc ends the file there,
// outgroup and ccode stop at what follows.
TEST(Hennig86Form, CommandsMisreadAreThoseTakenForASectionRead) {
    using Place = DataMatrix::Place;
    struct Case {
        Place place;
        const char* text;
        bool misread;
    };
    // The false rows fail for different reasons: "smatrix" is known to the dialect alone, "log" is
    // skipped rather than read, and "collapse" begins with "co", which is not the "cc" of ccode.
    const Case cases[] = {
        {Place::beforeMatrix, "piwe =3;",          true }, // p: proc, before any matrix
        {Place::afterMatrix,  "piwe =3;",          true },
        {Place::afterMatrix,  "optcode 3;",        true }, // o: outgroup
        {Place::afterMatrix,  "OPTCODE 3;",        true },
        {Place::afterMatrix,  "tre=;",             true }, // tr: tread, in the tree program
        {Place::beforeMatrix, "optcode 3;",        false}, // outgroup waits for a matrix
        {Place::beforeMatrix, "mxram 100;",        false},
        {Place::afterMatrix,  "hold 100;",         false}, // h: hennig, passed over to its ";"
        {Place::afterMatrix,  "hennig;",           false},
        {Place::afterMatrix,  "bb;",               false},
        {Place::beforeMatrix, "log file.log;",     false},
        {Place::afterMatrix,  "collapse 3;",       false},
        {Place::afterMatrix,  "xgroup=0 0.3;",     false},
        {Place::afterMatrix,  "smatrix =0 0>1 1;", false},
        {Place::beforeMatrix, "taxname=;",         false},
    };
    for (const Case& c : cases) {
        // The cases share one EXPECT_EQ, so a failure needs the command's text to show which row
        // it came from.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(misreadByHennig86({c.place, c.text}), c.misread);
    }
}

TEST(Hennig86Form, TheNameOfferedEndsInTnt) {
    EXPECT_EQ(dialectFileName("moths.ss"), "moths.tnt");
    // The ending is matched in either case and replaced in lower case, while the rest of the name
    // keeps its capitals.
    EXPECT_EQ(dialectFileName("../data/MOTHS.SS"), "../data/MOTHS.tnt");
    // The dot in "dir.v2" belongs to a directory and must not be taken for the start of an ending.
    EXPECT_EQ(dialectFileName("dir.v2/moths"), "dir.v2/moths.tnt");
    EXPECT_TRUE(readByHennig86Rules("a/moths.SS"));
    EXPECT_FALSE(readByHennig86Rules("moths.tnt"));
    EXPECT_FALSE(readByHennig86Rules("moths.dat"));
}

TEST(Hennig86Form, TheQuestionSaysWhatIsLostAndWhatEachAnswerDoes) {
    Hennig86Misfits misfits;
    EXPECT_FALSE(misfits.any());
    misfits.polymorphicCells = 12;
    // One state, not several, so that both messages are tested in the singular beside a plural.
    misfits.highStateCells = 1;
    misfits.commands = {"piwe", "optcode"};
    misfits.characterSets = true;
    const Hennig86Forms forms{"*", "*"};
    EXPECT_EQ(hennig86Explanation("moths.ss", misfits, forms),
              "moths.ss IS READ BY HENNIG86'S RULES, WHICH CANNOT READ 12 POLYMORPHIC CELLS, 1 "
              "STATE ABOVE 9 (LETTERS), THE COMMANDS piwe optcode AND THE CHARACTER SETS: n SAVES "
              "moths.ss WITH * FOR A POLYMORPHIC CELL, ? FOR A STATE ABOVE 9 AND THE REST LEFT "
              "OUT; ANY OTHER ANSWER SAVES NOTHING");
    EXPECT_EQ(dialectQuestion("moths.ss"), "SAVE AS moths.tnt INSTEAD? (y or n)");
    EXPECT_EQ(hennig86Written("moths.ss", misfits, forms),
              "moths.ss SAVED IN HENNIG86'S FORMS: 12 POLYMORPHIC CELLS AS * AND 1 STATE ABOVE 9 "
              "AS ?; LEFT OUT: THE COMMANDS piwe optcode AND THE CHARACTER SETS");
    EXPECT_EQ(hennig86Choice('Y'), Hennig86Choice::dialectName);
    EXPECT_EQ(hennig86Choice('n'), Hennig86Choice::hennig86Forms);
    // No key, Escape (27), Enter (13) and a stray letter: neither form is written without a plain
    // y or n.
    for (const int other : {0, 27, 13, int{'q'}})
        EXPECT_EQ(hennig86Choice(other), Hennig86Choice::nothing);
}

}  // namespace
}  // namespace core
