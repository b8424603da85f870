// The masked boxes on arbitrary typing: a date or month box shows its empty mask, a real date, or
// an entry it refused exactly as typed and then keeps the focus until it is mended; a number box
// shows more than its maximum only as such a refused entry; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/runtime/controls.h"
#include "host/runtime/convert.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"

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

// `typed` is the box's last typed entry, trimmed.
void checkDateShown(uo_editmask& box, const std::string& typed, Control& elsewhere) {
    const std::string shown = box.text();
    const bool month = box.mask == uo_editmask::Mask::Month;
    if (shown == uo_editmask::emptyDisplay(box.mask)) return;
    if (DateTime::parse(month ? shown + "/01" : shown)) return;
    // Not a date: only the refused entry itself, which the box never lets go of unseen.
    if (shown != typed || box.releasesFocus(elsewhere)) std::abort();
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
    std::string typed[4];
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
                typed[op % 4] = trim(text);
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
        if (&box == &w.date || &box == &w.month) checkDateShown(box, typed[op % 4], w.plain);
        if (&box == &w.amount && !shown.empty()) {
            std::string digits;
            for (char c : shown)
                if (c != ',') digits += c;
            auto d = Decimal::parse(digits);
            // Over the maximum only as the refused entry itself, which the box never lets go of.
            if (!d || *d > Decimal::fromText("9999999.99"))
                if (shown != typed[op % 4] || box.releasesFocus(w.plain)) std::abort();
        }
    }
    return 0;
}
