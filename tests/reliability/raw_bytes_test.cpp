// Bytes that are not valid GBK typed straight into the dialogs' boxes (a paste from another code
// page, a cut double-byte character, a NUL): they travel as bound data, byte for byte, the look-ups
// report them as not found, the trace stays valid JSON, and nothing is written.
#include <string>
#include <vector>

#include "app/trace_log.h"
#include "host/runtime/controls.h"
#include "tests/reliability/reliability_fixture.h"
#include "tests/services/support.h"

namespace acp::reliability {
namespace {

using testing_services::control;
using testing_services::TestPresenter;

struct RawCase {
    const char* window;
    const char* box;
    int arg;  // among the list's retrieval arguments
    std::string typed;
    std::string expected;  // the argument's bytes
    bool lookUp;           // press Enter in the box first
};

class RawBytesTest : public ReliabilityTest {
  protected:
    // Opens the inquiry, types into the dialog's box, confirms; returns the list's arguments.
    nlohmann::json run(const RawCase& c, std::vector<std::string>& shown) {
        Host host;
        EXPECT_EQ(host.prepare(db.string()), "");
        TestPresenter presenter;
        TraceLog trace;
        Session& session = host.start(presenter);
        session.trace = &trace;
        const std::string ok = std::string(c.window) == "w_acp401" ? "cb_1" : "st_6";
        presenter.actions.push_back([&](Window& w) {
            auto& box = control<Control>(w, c.box);
            box.typeText(c.typed);
            if (c.lookUp) box.pressKey(kKeyEnter);
            control<CommandButton>(w, ok).click();
        });
        Window* opened = session.open(c.window);
        EXPECT_NE(opened, nullptr) << c.window;
        EXPECT_FALSE(presenter.hung);
        if (opened) opened->closeWindow();
        for (const auto& m : presenter.messages) shown.push_back(m.text);
        for (const auto& e : trace.events()) {
            EXPECT_NO_THROW((void)e.dump()) << c.box;  // valid UTF-8 throughout
            // The window's own list: the strip's drop-down list is retrieved too, naming its column.
            if (e.value("event", "") == "retrieve" && e.value("window", "") == c.window &&
                !e.contains("column"))
                return e["args"];
        }
        return nullptr;
    }
};

TEST_F(RawBytesTest, InvalidGbkBytesTravelAsBoundDataByteForByte) {
    const std::string sentinel13 = repeat("\xFE\xA0", 13);
    const RawCase cases[] = {
        {"w_acp401", "djbhbegin", 2, "\x81", "\x81", false},
        {"w_acp401", "djbhbegin", 2, "\xFF\xFF\xFF", "\xFF\xFF\xFF", false},
        {"w_acp401", "djbhbegin", 2, "ABCDEFGHIJKL\xB9\xA9", "ABCDEFGHIJKL",
         false},  // the 13th byte would split
        {"w_acp401", "djbhend", 3, "ABCDEFGHIJKL\x81", "ABCDEFGHIJKL\x81", false},  // already cut: kept
        {"w_acp401", "djbhend", 3, std::string("A\0B", 3), std::string("A\0B", 3), false},
        {"w_acp401", "khdm1", 0, "\x80\x80'--", "\x80\x80'--", true},
        {"w_acp401", "zdr", 10, "\xA1", "\xA1", true},
        {"w_acp402", "dm1", 1, "\xFE\xA0\xFE", "\xFE\xA0\xFE", true},
        {"w_acp402", "dm2", 2, "\x81\x7F", "\x81\x7F", false},
        {"w_acp403", "dm2", 2, "\xC0\x80;", "\xC0\x80;", true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> shown;
        nlohmann::json args = run(c, shown);
        ASSERT_TRUE(args.is_array()) << c.box;
        EXPECT_EQ(args.at(c.arg).at("gbk"), hex(c.expected)) << c.window << "." << c.box;
        if (c.lookUp) {
            ASSERT_EQ(shown.size(), 1u) << c.box;
            EXPECT_NE(shown[0].find("不存在"), std::string::npos) << shown[0];
        } else {
            EXPECT_TRUE(shown.empty()) << c.box;
        }
        expectUnchanged();
    }
}

}  // namespace
}  // namespace acp::reliability
