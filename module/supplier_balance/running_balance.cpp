/*
 * Sorts detail lines into kinds by csx and carries a balance through each block in a single
 * forward pass, so the lines must arrive in display order.
 */
#include "module/supplier_balance/running_balance.h"

namespace acp {

LineKind lineKind(const std::optional<std::string>& csx) {
    if (!csx) return LineKind::None;
    return *csx == "0" ? LineKind::Opening : LineKind::Movement;
}

long walkRunningBalance(std::span<DetailLine> lines) {
    const std::size_t n = lines.size();
    if (n <= 1) return 0;
    long written = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (lines[i].kind != LineKind::Opening) continue;
        std::size_t k = i;
        while (k + 1 < n && lines[k + 1].kind == LineKind::Movement) {
            // The previous line's result is this line's opening: 100 plus credit 50 minus debit 30
            // gives 120, and the next movement starts from 120.
            const std::optional<Decimal>& opening = lines[k].nqmye;
            DetailLine& line = lines[++k];
            if (opening && line.ndfje && line.njfje) {
                line.nqmye = *opening + *line.ndfje - *line.njfje;
            } else {
                line.nqmye.reset();
            }
            line.computed = true;
            ++written;
        }
        i = k;  // the outer walk goes on after the block
    }
    return written;
}

}  // namespace acp
