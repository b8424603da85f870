/*
 * Opens the module's windows for the tests with their criteria dialogs already answered. Each
 * opener stores a lambda in b.presenter.steps under the dialog's name, then calls b.open and casts
 * the result to the concrete window type. The step goes in first so that it is in place when the
 * window opens. The lambdas hold b by reference and read b.criteria only when they run, so b must
 * outlive them and later changes to its criteria count.
 */
#include "tests/module/cross_check_windows.h"

#include "module/aging/w_acp404_01.h"
#include "module/consistency/w_acp405_01.h"
#include "module/frame/unit_criteria.h"
#include "module/payables_inquiry/w_acp401_01.h"
#include "module/reconciliation/w_acp406_01.h"
#include "module/statements/w_acp407_01.h"

namespace acp::testing_module {

using namespace reference;

UnitRange everySupplier() {
    return {UnitKind::Supplier, " ", openSupplierBound()};
}

// The lower bound is empty so that a blank class code falls inside the range; compared as unsigned
// bytes, "\xFF" sorts above every GBK lead byte.
UnitRange everyClass() {
    return {UnitKind::SupplierClass, "", "\xFF"};
}

void rangeOf(Books& b, const char* dialog, const std::string& kind) {
    // Assigning by name replaces an earlier step for the same dialog. kind is copied because the
    // step stays in the presenter after this call returns.
    b.presenter.steps[dialog] = [&b, kind](Window& w) {
        auto& d = dynamic_cast<UnitRangeDialog&>(w);
        d.dx.choose(kind);
        d.dm1.typeText(b.criteria.codeFrom);
        d.dm2.typeText(b.criteria.codeTo);
        d.rq1.typeText(monthBox(b.criteria.fromMonth));
        d.rq2.typeText(monthBox(b.criteria.toMonth));
        d.st_6.click();
    };
}

w_acp401& documentList(Books& b, const std::string& firstDay, const std::string& lastDay) {
    // The days are captured by value, since a reference to a caller's temporary string would
    // dangle in the stored step.
    b.presenter.steps["w_acp401_01"] = [=, &b](Window& w) {
        auto& d = dynamic_cast<w_acp401_01&>(w);
        d.khdm1.typeText(b.criteria.codeFrom);
        d.khdm2.typeText(b.criteria.codeTo);
        d.djrqbegin.typeText(dateBox(firstDay));
        d.djrqend.typeText(dateBox(lastDay));
        d.cb_1.click();
    };
    return dynamic_cast<w_acp401&>(b.open("w_acp401"));
}

w_acp402& ledger(Books& b, const std::string& kind) {
    rangeOf(b, "w_acp402_01", kind);
    return dynamic_cast<w_acp402&>(b.open("w_acp402"));
}

w_acp403& balanceReport(Books& b, const std::string& kind) {
    rangeOf(b, "w_acp403_01", kind);
    return dynamic_cast<w_acp403&>(b.open("w_acp403"));
}

w_acp404& aging(Books& b, const std::string& kind) {
    b.presenter.steps["w_acp404_01"] = [&b, kind](Window& w) {
        auto& d = dynamic_cast<w_acp404_01&>(w);
        d.dx.choose(kind);
        d.dm1.typeText(b.criteria.codeFrom);
        d.dm2.typeText(b.criteria.codeTo);
        d.rq.typeText(dateBox(b.criteria.asOf));
        d.st_6.click();
    };
    return dynamic_cast<w_acp404&>(b.open("w_acp404"));
}

w_acp405& consistency(Books& b, const std::string& firstDay, const std::string& lastDay) {
    b.presenter.steps["w_acp405_01"] = [=, &b](Window& w) {
        auto& d = dynamic_cast<w_acp405_01&>(w);
        d.dm1.typeText(b.criteria.codeFrom);
        d.dm2.typeText(b.criteria.codeTo);
        d.rq1.typeText(dateBox(firstDay));
        d.rq2.typeText(dateBox(lastDay));
        d.st_6.click();
    };
    return dynamic_cast<w_acp405&>(b.open("w_acp405"));
}

w_acp406& reconciliation(Books& b, const std::string& asOf) {
    // The day comes from the parameter, not from b.criteria.asOf, so a caller can reconcile at
    // another date.
    b.presenter.steps["w_acp406_01"] = [=, &b](Window& w) {
        auto& d = dynamic_cast<w_acp406_01&>(w);
        d.rq.typeText(dateBox(asOf));
        d.dm1.typeText(b.criteria.codeFrom);
        d.dm2.typeText(b.criteria.codeTo);
        d.st_6.click();
    };
    return dynamic_cast<w_acp406&>(b.open("w_acp406"));
}

w_acp407& statements(Books& b) {
    b.presenter.steps["w_acp407_01"] = [&b](Window& w) {
        auto& d = dynamic_cast<w_acp407_01&>(w);
        d.rq1.typeText(monthBox(b.criteria.fromMonth));
        d.rq2.typeText(monthBox(b.criteria.toMonth));
        d.dm1.typeText(b.criteria.codeFrom);
        d.dm2.typeText(b.criteria.codeTo);
        d.st_6.click();
    };
    return dynamic_cast<w_acp407&>(b.open("w_acp407"));
}

// Only two empty codes widen to every supplier; with just one empty, such as "" to "S002", both
// pass through unchanged.
UnitRange supplierRange(const Criteria& c) {
    return c.codeFrom.empty() && c.codeTo.empty() ? everySupplier()
                                                  : UnitRange{UnitKind::Supplier, c.codeFrom, c.codeTo};
}

// "202602" splits into "2026" and "02", giving "2026-02-01". Fewer than four characters make the
// second substr throw std::out_of_range.
std::string firstDayOf(const std::string& month) {
    return month.substr(0, 4) + "-" + month.substr(4, 2) + "-01";
}

}  // namespace acp::testing_module
