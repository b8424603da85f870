// Bad input through every field of the three query-range dialogs, driven by scripts: each value
// reaches the retrieval as bound data, shaped only by the dialog's own rules, and nothing is written.
#include <string>
#include <vector>

#include "host/runtime/trace.h"
#include "tests/reliability/reliability_fixture.h"

namespace acp::reliability {
namespace {

// A text as a script word: quoted, with \ and " escaped.
std::string word(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The first `limit` bytes of a GBK text, never splitting a double-byte character (0 = no limit).
std::string cut(const std::string& text, std::size_t limit) {
    if (limit == 0) return text;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
        if (i + n > limit) break;
        i += n;
    }
    return text.substr(0, i);
}

struct Dialog {
    const char* window;  // the inquiry
    const char* view;    // its list
    const char* ok;      // the dialog's OK button
    const char* dialog;  // the dialog's class
    const char* cancel;  // its Cancel button
};
const Dialog kPayables{"w_acp401", "d_acp401_01", "cb_1", "w_acp401_01", "cb_2"};
const Dialog kLedger{"w_acp402", "d_acp402_01", "st_6", "w_acp402_01", "st_7"};
const Dialog kBalance{"w_acp403", "d_acp403_01", "st_6", "w_acp403_01", "st_7"};
const Dialog kAging{"w_acp404", "d_acp404_01", "st_6", "w_acp404_01", "st_7"};

struct TextField {
    const Dialog* dialog;
    const char* name;
    int arg;                // its place among the retrieval's arguments
    std::size_t limit;      // bytes the box takes
    std::string whenEmpty;  // what an empty box gives (GBK)
    const char* notFound;   // the look-up's message, or nullptr for a box without look-up
};

const std::vector<TextField>& textFields() {
    static const std::vector<TextField> fields{
        {&kPayables, "zdr", 10, 0, "%", "所输【 个人代码 】不存在"},
        {&kPayables, "khdm1", 0, 0, "", "所输【 供应商代码 】不存在"},
        {&kPayables, "khdm2", 1, 0, repeat("\xFE\xA0", 14), "所输【 供应商代码 】不存在"},
        {&kPayables, "djbhbegin", 2, 13, "", nullptr},
        {&kPayables, "djbhend", 3, 13, repeat("\xFE\xA0", 13), nullptr},
        {&kLedger, "dm1", 1, 0, " ", "所输【 供应商代码 】不存在"},
        {&kLedger, "dm2", 2, 0, repeat("\xFE\xA0", 6), "所输【 供应商代码 】不存在"},
        {&kBalance, "dm1", 1, 0, " ", "所输【 供应商代码 】不存在"},
        {&kBalance, "dm2", 2, 0, repeat("\xFE\xA0", 6), "所输【 供应商代码 】不存在"},
    };
    return fields;
}

// Texts a user (or a paste) may put into a box, UTF-8.
const std::vector<std::string>& badTexts() {
    static const std::vector<std::string> texts{
        std::string(300, '9'),
        [] {
            std::string s;
            for (int i = 0; i < 120; ++i) s += "供";
            return s;
        }(),
        "   ",
        "\t 000001 \t",
        "'; drop table acpb11c; --",
        "/*",
        "*/ or 1=1 /*",
        "%",
        "_",
        "' OR '1'='1",
        "a\"b\\c",
        ";",
        "😀x",             // a character GBK lacks
        "\xff\xfe\x80z",  // bytes that are no UTF-8
        "甲\xe4\xb8",     // a character cut in half
        "NULL",
    };
    return texts;
}

struct Outcome {
    ScriptResult result;
    nlohmann::json args;  // of the list's first retrieval
};

class DialogInputTest : public ReliabilityTest {
  protected:
    // Opens the inquiry, runs `steps` in its dialog, confirms and closes the window.
    Outcome confirm(const Dialog& d, const std::string& steps) {
        std::string script = std::string("open ") + d.window + "\n" + steps + "click " + d.ok + "\n" +
                             "expect window " + d.window + "\nclose\nexpect window \"\"\n";
        Outcome o{runWith(script, db.string()), nullptr};
        EXPECT_EQ(o.result.exitCode, 0) << o.result.message << "\n" << script;
        EXPECT_TRUE(eventsOf(o.result, "error").empty()) << script;
        nlohmann::json retrieve = firstRetrieve(o.result, d.view);
        EXPECT_FALSE(retrieve.is_null()) << "no retrieval\n" << script;
        if (!retrieve.is_null()) o.args = retrieve["args"];
        expectUnchanged();
        return o;
    }
};

TEST_F(DialogInputTest, TextBoxesPassAnyTextAsBoundDataTrimmedAndCutToTheirLimit) {
    int tried = 0;
    for (const auto& f : textFields()) {
        for (const auto& input : badTexts()) {
            const std::string typed = gbk(input);
            std::string expected = cut(trim(typed), f.limit);
            if (f.limit) expected = trim(cut(typed, f.limit));  // the box cuts, the dialog trims
            if (expected.empty()) expected = f.whenEmpty;
            Outcome o = confirm(*f.dialog, "type " + std::string(f.name) + " " + word(input) + "\n");
            ASSERT_TRUE(o.args.is_array());
            EXPECT_EQ(o.args.at(f.arg), traceText(expected))
                << f.dialog->window << "." << f.name << " <- " << input;
            ++tried;
        }
    }
    RecordProperty("inputs", tried);
}

TEST_F(DialogInputTest, LookUpsTreatAnyTextAsACodeThatIsNotFound) {
    for (const auto& f : textFields()) {
        if (!f.notFound) continue;
        for (const auto& input : badTexts()) {
            if (trim(gbk(input)).empty()) continue;
            // The one real code among the texts: a supplier's, found once trimmed.
            const bool found = trim(input) == "000001" && std::string(f.name) != "zdr";
            const std::string steps = "type " + std::string(f.name) + " " + word(input) + "\nkey " + f.name +
                                      " enter\n" +
                                      (found ? "" : "expect focus " + std::string(f.name) + "\n");
            Outcome o = confirm(*f.dialog, steps);
            EXPECT_EQ(messages(o.result),
                      found ? std::vector<std::string>{} : std::vector<std::string>{f.notFound})
                << f.dialog->window << "." << f.name << " <- " << input;
        }
    }
}

struct MaskCase {
    const Dialog* dialog;
    const char* field;
    int arg;
    const char* typed;
    nlohmann::json expected;  // the retrieval argument as traced
};

constexpr const char* kFortyNines = "9999999999999999999999999999999999999999";

TEST_F(DialogInputTest, MaskedBoxesKeepOnlyWhatTheirMaskAllows) {
    auto t = [](const char* s) { return traceText(s); };
    const MaskCase cases[] = {
        // Amounts: digits, sign and point are kept, places cut at two (a value too large is refused,
        // below); an empty box reads 0, which the window passes as an open bound.
        {&kPayables, "djjebegin", 4, "abc", "0"},
        {&kPayables, "djjebegin", 4, "   ", "0"},
        {&kPayables, "djjebegin", 4, "12abc", "12.00"},
        {&kPayables, "djjebegin", 4, "1,234.567", "1234.56"},
        {&kPayables, "djjebegin", 4, "-5", "-5.00"},
        {&kPayables, "djjeend", 5, "9999999.99", "9999999.99"},
        {&kPayables, "djyebegin", 6, "'; drop table acpb11c; --", "11.00"},  // the digits of the text
        {&kPayables, "djyeend", 7, "/*", "-1"},
        {&kPayables, "djyeend", 7, "%", "-1"},
        // Dates and months: a real one, or an all-zero or blank entry that empties the box (not given,
        // the open end of a range); anything else is refused (below).
        {&kPayables, "djrqbegin", 8, "2024/02/29", t("2024/02/29")},
        {&kPayables, "djrqbegin", 8, "0000/00", t("1900/01/01")},
        {&kPayables, "djrqbegin", 8, "0000/00/00", t("1900/01/01")},
        {&kPayables, "djrqend", 9, "   ", t("2079/06/06")},
        {&kLedger, "rq1", 3, "0000/00", t("190001")},
        {&kLedger, "rq1", 3, "2024/2", t("202402")},
        {&kBalance, "rq2", 4, "0000/00", t("207906")},
        {&kBalance, "rq2", 4, "   ", t("207906")},
        // Balance bounds: the same masked amount; zero or empty is no bound.
        {&kBalance, "ye1", 5, "abc", nullptr},
        {&kBalance, "ye1", 5, "-12.345", "-12.34"},
        {&kBalance, "ye2", 6, "'; drop table acpb11c; --", "11.00"},
    };
    for (const auto& c : cases) {
        Outcome o = confirm(*c.dialog, "type " + std::string(c.field) + " " + word(c.typed) + "\n");
        ASSERT_TRUE(o.args.is_array());
        EXPECT_EQ(o.args.at(c.arg), c.expected) << c.dialog->window << "." << c.field << " <- " << c.typed;
    }
}

constexpr const char* kNoDate = "不是有效的日期，请按 年/月/日（yyyy/mm/dd）输入一个存在的日期。";
constexpr const char* kNoMonth = "不是有效的年月，请按 年/月（yyyy/mm）输入，月份为 01 至 12。";

struct RefusedCase {
    const Dialog* dialog;
    const char* field;
    const char* typed;
    const char* told;  // the message after the quoted entry
};

TEST_F(DialogInputTest, EntriesABoxCannotHoldAreRefusedWhereTheyAreTyped) {
    const RefusedCase cases[] = {
        {&kPayables, "djrqbegin", "2026/02/30", kNoDate},
        {&kPayables, "djrqbegin", "2026/13/45", kNoDate},
        {&kPayables, "djrqend", "abc", kNoDate},
        {&kPayables, "djrqend", "'; drop table acpb11c; --", kNoDate},
        {&kPayables, "djrqend", "99999/99/99", kNoDate},
        {&kLedger, "rq1", "2026/13", kNoMonth},
        {&kLedger, "rq1", "2026/00", kNoMonth},
        {&kLedger, "rq2", "2026/03xyz", kNoMonth},
        {&kLedger, "rq2", "2026/02/30", kNoMonth},
        {&kLedger, "rq2", "abc", kNoMonth},
        {&kBalance, "rq1", "2026/13", kNoMonth},
        {&kBalance, "rq2", "'; drop table acpb11c; --", kNoMonth},
        {&kPayables, "djjebegin", "10000000", "大于本栏允许的最大值 9,999,999.99，请重新输入。"},
        {&kPayables, "djjeend", "99999999.99", "大于本栏允许的最大值 9,999,999.99，请重新输入。"},
        {&kPayables, "djjeend", kFortyNines, "超出本栏的位数：整数部分至多 12 位，请重新输入。"},
        {&kBalance, "ye2", kFortyNines, "超出本栏的位数：整数部分至多 12 位，请重新输入。"},
        {&kAging, "ts5", "100000", "超出本栏的位数：整数部分至多 5 位，请重新输入。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog->window) + "." + c.field + " <- " + c.typed);
        // OK and Enter are refused with the focus kept; the entry stays as typed; Cancel still works.
        const std::string script = std::string("open ") + c.dialog->window + "\ntype " + c.field + " " +
                                   word(c.typed) + "\nclick " + c.dialog->ok + "\nkey " + c.field +
                                   " enter\nexpect window " + c.dialog->dialog + "\nexpect focus " + c.field +
                                   "\nexpect text " + c.field + " " + word(c.typed) + "\nclick " +
                                   c.dialog->cancel + "\nexpect window \"\"\n";
        ScriptResult r = runWith(script, db.string());
        ASSERT_EQ(r.exitCode, 0) << r.message << "\n" << script;
        EXPECT_TRUE(firstRetrieve(r, c.dialog->view).is_null());
        const std::string told = "“" + std::string(c.typed) + "”" + c.told;
        EXPECT_EQ(messages(r), (std::vector<std::string>{told, told}));
        expectUnchanged();
    }
}

}  // namespace
}  // namespace acp::reliability
