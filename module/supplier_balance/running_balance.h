#pragma once
// The running balance of a supplier's detail lines. The lines come in blocks: a "0" line carrying the
// opening balance, then movement lines up to the next "0" line, a line without a kind, or the end.
// Every movement line's balance is the previous line's balance plus its credit minus its debit
// (a credit raises, a debit lowers what is payable). Lines before the first "0" line, and lines
// after a line without a kind up to the next "0" line, keep their balances.
#include <optional>
#include <span>
#include <string>

#include "host/runtime/decimal.h"

namespace acp {

enum class LineKind : unsigned char {
    None,      // csx is null: ends a block
    Opening,   // csx is "0": starts a block, keeps its own balance
    Movement,  // any other csx
};

LineKind lineKind(const std::optional<std::string>& csx);

struct DetailLine {
    LineKind kind = LineKind::None;
    std::optional<Decimal> nqmye;  // balance after the line
    std::optional<Decimal> njfje;  // debit
    std::optional<Decimal> ndfje;  // credit
    bool computed = false;         // set when the walk wrote nqmye
};

// Computes the balance of every movement line of every block in place. A null opening balance or
// amount makes that line's balance null, and with it the rest of its block. At most one line: nothing
// is walked. Returns the number of lines written.
long walkRunningBalance(std::span<DetailLine> lines);

}  // namespace acp
