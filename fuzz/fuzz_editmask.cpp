// The masked boxes on arbitrary typing: a date or month box shows its empty mask or a real date, a
// number box never shows more than its maximum, and nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/runtime/controls.h"
#include "host/runtime/convert.h"
#include "host/runtime/session.h"

namespace {

using namespace acp;

class NullPresenter : public Presenter {
  public:
    void runModal(Window&) override {}
    void showSheet(Window&) override {}
    void windowClosed(Window&) override {}
    int messageBox(const GbkText&, const GbkText&) override { return 1; }
    void focusChanged(Window&, Control&) override {}
    bool print(DataView&, bool) override { return false; }
};

struct Boxes : Window {
    explicit Boxes(Session& s)
        : Window(s, "w_fuzz"),
          amount(*this, "amount", uo_editmask::Mask::Number, "###,###,###,##0.00", "9999999.99"),
          plain(*this, "plain", uo_editmask::Mask::Number, "#,##0.00"),
          date(*this, "date", uo_editmask::Mask::Date),
          month(*this, "month", uo_editmask::Mask::Month) {}
    uo_editmask amount, plain, date, month;
};

void checkDateShown(const std::string& shown, bool month) {
    if (shown == uo_editmask::emptyDisplay(month ? uo_editmask::Mask::Month : uo_editmask::Mask::Date))
        return;
    auto t = DateTime::parse(month ? shown + "/01" : shown);
    if (!t) std::abort();
}

}  // namespace

// Input: commands separated by 0 bytes; the first byte of each picks the box and the action
// (type, set, key), the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Catalog catalog;
    static NullPresenter presenter;
    Session session(catalog, presenter);
    Boxes w(session);
    uo_editmask* boxes[] = {&w.amount, &w.plain, &w.date, &w.month};
    bool setDirectly = false;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        auto end = rest.find('\0');
        std::string_view cmd = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (cmd.empty()) continue;
        const auto op = static_cast<uint8_t>(cmd[0]);
        uo_editmask& box = *boxes[op % 4];
        std::string text(cmd.substr(1));
        switch ((op / 4) % 3) {
            case 0:
                box.typeText(text);
                break;
            case 1:
                box.setText(text);
                setDirectly = true;
                break;
            case 2:
                box.pressKey(text.empty() ? 0 : static_cast<uint8_t>(text[0]));
                break;
        }
        const std::string shown = box.text();
        if (setDirectly) continue;  // the window's own writes are not checked against the mask
        if (&box == &w.date || &box == &w.month) checkDateShown(shown, &box == &w.month);
        if (&box == &w.amount && !shown.empty()) {
            std::string digits;
            for (char c : shown)
                if (c != ',') digits += c;
            auto d = Decimal::parse(digits);
            if (!d || *d > Decimal::fromText("9999999.99")) std::abort();
        }
    }
    return 0;
}
