// Enter walks every criteria dialog's fields in their order and stops on OK without pressing it:
// one table for the five dialogs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

// Builds a small script for each row of a table, runs it through the fixture and judges the trace.
// A row's steps press a key in a named control and check where the focus lands, so an error in one
// field's order stops the script at that step. After the last step the dialog must still be the
// current window, and only then is it cancelled. The trace must then hold no message box and no
// retrieval.
struct Step {
    const char* control;
    const char* key;    // "enter", or a key code
    const char* focus;  // where the focus stands after it
};

// One run of the test. The steps are played in the order given, inside a single opening of the
// dialog, so a key sent in an earlier step still counts for the later ones.
struct Chain {
    const char* name;
    const char* window;
    const char* dialog;
    std::vector<Step> steps;
    // The control clicked at the end, which closes the dialog without confirming it. It differs by
    // dialog: cb_2 in the first chain, st_7 in the others.
    const char* cancel;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Chain.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Chain& chain, std::ostream* out) {
    *out << chain.window;
}

class EnterChain : public ModuleDb, public ::testing::WithParamInterface<Chain> {
  protected:
    // One class and one supplier are enough, because no step types a code: the chains run over the
    // dialogs' own defaults.
    void populate() override {
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
    }
};

TEST_P(EnterChain, MovesThroughTheFieldsToOkWithoutPressingIt) {
    const Chain& c = GetParam();
    std::string script = std::string("open ") + c.window + "\n";
    // The key goes to the control the step names, not to wherever the focus is. A chain can
    // therefore go on from a new place: in Payables djrqend keeps the focus, and the next step
    // starts at yzd. The Ledger's opening step becomes "key dx 65" and "expect focus dx".
    for (const Step& s : c.steps)
        script += std::string("key ") + s.control + " " + s.key + "\nexpect focus " + s.focus + "\n";
    // This check must come before the cancel click: it shows that the last Enter only moved the
    // focus and left the dialog open.
    script += std::string("expect window ") + c.dialog + "\nclick " + c.cancel + "\n";
    ScriptResult r = run(script);
    // Stops here on a failed script, since a trace that broke off early could be empty of messages
    // and retrievals for the wrong reason. The script is printed to show which step was reached.
    ASSERT_EQ(r.exitCode, 0) << r.message << "\n" << script;
    EXPECT_TRUE(messages(r).empty());
    // Covers the cancel click as well: leaving a dialog on its first opening must not query
    // either.
    EXPECT_TRUE(events(r, "retrieve").empty()) << "Enter on the last field must not press OK";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EnterChain,
                         ::testing::Values(
                             // The document inquiry's last date keeps the focus; 已制单 goes on to OK.
                             Chain{"Payables",
                                   "w_acp401",
                                   "w_acp401_01",
                                   {{"zdr", "enter", "khdm1"},
                                    {"khdm1", "enter", "khdm2"},
                                    {"khdm2", "enter", "djbhbegin"},
                                    {"djbhbegin", "enter", "djbhend"},
                                    {"djbhend", "enter", "djjebegin"},
                                    {"djjebegin", "enter", "djjeend"},
                                    {"djjeend", "enter", "djyebegin"},
                                    {"djyebegin", "enter", "djyeend"},
                                    {"djyeend", "enter", "djrqbegin"},
                                    {"djrqbegin", "enter", "djrqend"},
                                    {"djrqend", "enter", "djrqend"},
                                    {"yzd", "enter", "cb_1"}},
                                   "cb_2"},
                             // A letter in the kind's list keeps the focus there.
                             Chain{"Ledger",
                                   "w_acp402",
                                   "w_acp402_01",
                                   {{"dx", "65", "dx"},
                                    {"dx", "enter", "dm1"},
                                    {"dm1", "enter", "dm2"},
                                    {"dm2", "enter", "rq1"},
                                    {"rq1", "enter", "rq2"},
                                    {"rq2", "enter", "st_6"}},
                                   "st_7"},
                             Chain{"Balance",
                                   "w_acp403",
                                   "w_acp403_01",
                                   {{"dx", "enter", "dm1"},
                                    {"dm1", "enter", "dm2"},
                                    {"dm2", "enter", "ye1"},
                                    {"ye1", "enter", "ye2"},
                                    {"ye2", "enter", "rq1"},
                                    {"rq1", "enter", "rq2"},
                                    {"rq2", "enter", "st_6"}},
                                   "st_7"},
                             Chain{"Aging",
                                   "w_acp404",
                                   "w_acp404_01",
                                   {{"dx", "enter", "dm1"},
                                    {"dm1", "enter", "dm2"},
                                    {"dm2", "enter", "rq"},
                                    {"rq", "enter", "ts1"},
                                    {"ts1", "enter", "ts2"},
                                    {"ts2", "enter", "ts3"},
                                    {"ts3", "enter", "ts4"},
                                    {"ts4", "enter", "ts5"},
                                    {"ts5", "enter", "st_6"}},
                                   "st_7"},
                             Chain{"Consistency",
                                   "w_acp405",
                                   "w_acp405_01",
                                   {{"dm1", "enter", "dm2"},
                                    {"dm2", "enter", "rq1"},
                                    {"rq1", "enter", "rq2"},
                                    {"rq2", "enter", "st_6"}},
                                   "st_7"}),
                         [](const ::testing::TestParamInfo<Chain>& chain) {
                             // Gives the test its suffix, as in
                             // Dialogs/EnterChain.MovesThroughTheFieldsToOkWithoutPressingIt/Payables.
                             // GoogleTest needs these names to be unique and made of letters and
                             // digits.
                             return std::string(chain.param.name);
                         });

}  // namespace
}  // namespace acp::testing_module
