#pragma once
// The balance confirmation letters of the statements on screen: one per supplier, each printed from
// the letter layout (d_acp407_02) with that supplier's lines and the letter's texts.
#include <string>
#include <vector>

#include "host/runtime/encoded_text.h"

namespace acp {

class DataView;

// The rows of one supplier's statement in the statement list: from its opening to its closing line.
struct StatementBlock {
    long first = 0, last = 0;
    std::string code, name;  // GBK
};

// Every supplier's block, in list order.
std::vector<StatementBlock> statementBlocks(const DataView& statements);

// A letter's file name without ending: the code and the name, every character a file name cannot
// hold or a folder would read (separators, controls, a leading dot) replaced by "_".
Utf8 letterFileStem(const std::string& code, const std::string& name);

// What a letter says besides its lines (GBK).
struct LetterTexts {
    std::string company;                // our company's name; "" leaves a line to fill in
    std::string firstMonth, lastMonth;  // six digits
    std::string agedFirst, agedLast;    // the closing balance's age bands 1-3 and 4-6, ready to print
};

// Fills `letter`, on the letter layout, with `block`'s rows of `statements` and the texts.
void fillLetter(DataView& letter, const DataView& statements, const StatementBlock& block,
                const LetterTexts& texts);

}  // namespace acp
