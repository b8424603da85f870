/*
 * Turns the typed query ranges into is_1 and a received is_1 back into box texts. The constructor
 * places the boxes and wires look-ups, Enter order and buttons; open() sets default dates before
 * it receives the record, and the OK button runs confirmCriteria, which fills is_1 and confirms.
 * An empty upper code is stored as an open-end string and shown as empty again, so both directions
 * must use the same two open-end functions. supplierDocumentsCriteria builds such a record without
 * the dialog.
 */
#include "module/payables_inquiry/w_acp401_01.h"

#include <array>
#include <optional>
#include <utility>

#include "host/runtime/convert.h"
#include "module/payables_inquiry/payables_inquiry.h"

namespace acp {
namespace {

constexpr const char* kMoneyMask = "###,###,###,##0.00";
constexpr const char* kMoneyMaximum = "9999999.99";
constexpr const char* kDatePattern = "yyyy/mm/dd";
// dateText shows this for a missing date; confirmCriteria later passes the same text to
// dateFromText.
constexpr const char* kNotGivenDate = "0000/00/00";

std::string trimmedOrEmpty(const std::optional<std::string>& s) {
    return s ? trim(*s) : std::string();
}

// A box whose text is "none" (or holds nothing the host can show) counts as not given.
bool isGiven(const std::string& boxText) {
    return trim(boxText) != "none";
}

// A missing amount, or one the host prints as "none", leaves the box empty.
std::string amountText(const std::optional<Decimal>& d) {
    if (!d) return {};
    std::string t = trim(toText(Value(*d)));
    return t == "none" ? std::string() : t;
}

std::string dateText(const std::optional<DateTime>& d) {
    // No value and kNoDate look alike in the box, so the difference between them is not kept once
    // the criteria are confirmed again.
    if (!d || *d == kNoDate) return kNotGivenDate;
    return toText(Value(d->date()), kDatePattern);
}

}  // namespace

// Stored by confirmCriteria for an empty upper code and compared by showReceivedCriteria to empty
// the box again: a changed length or character must stay the same for both uses.
std::string supplierCodeOpenEnd() {
    return repeat("\xFE\xA0", 14);
}
std::string documentNumberOpenEnd() {
    return repeat("\xFE\xA0", 13);
}

// One supplier's documents between two days: the supplier is both ends of the code range, so no
// other code falls inside it. The amounts, the balances and the lower document number keep the
// values a new record starts with.
us_acr401_01 supplierDocumentsCriteria(const std::string& supplier, DateTime first, DateTime last) {
    us_acr401_01 c;
    c.zdr = std::string("%");
    c.khdm1 = supplier;
    c.khdm2 = supplier;
    c.djbhend = documentNumberOpenEnd();
    c.djrqbegin = first.date();
    c.djrqend = last.date();
    // open() shows a received record only when kg is 1; without this the dialog would keep its
    // default dates and leave these criteria out of the boxes.
    c.kg = 1;
    c.qx = 1;
    return c;
}

w_acp401_01::w_acp401_01(Session& session)
    : CriteriaDialog(session, "w_acp401_01"),
      djjebegin(*this, "djjebegin", uo_editmask::Mask::Number, kMoneyMask, kMoneyMaximum),
      djjeend(*this, "djjeend", uo_editmask::Mask::Number, kMoneyMask, kMoneyMaximum),
      djyebegin(*this, "djyebegin", uo_editmask::Mask::Number, kMoneyMask, kMoneyMaximum),
      djyeend(*this, "djyeend", uo_editmask::Mask::Number, kMoneyMask, kMoneyMaximum) {
    title = "查询"_gbk;
    width = 1800;
    height = 1440;
    hasMenu = false;
    layOut();
    // Neither option is read by confirmCriteria, and layOut gives both the same place.
    yfk.setVisible(false);
    yjq.setVisible(false);

    gb_1.tabOrder = 10;
    zdr.tabOrder = 20;
    khdm1.tabOrder = 30;
    khdm2.tabOrder = 40;
    djbhbegin.tabOrder = 50;
    djbhend.tabOrder = 60;
    djjebegin.tabOrder = 70;
    djjeend.tabOrder = 90;
    djrqbegin.tabOrder = 100;
    djyebegin.tabOrder = 110;
    djrqend.tabOrder = 120;
    djyeend.tabOrder = 130;
    cb_1.tabOrder = 90;
    cb_2.tabOrder = 100;

    markPickBoxes({&zdr, &khdm1, &khdm2});
    // Access keys for what Tab leaves out: each range's first box (the second follows by Tab and
    // Enter), the preparer and the voucher option; the buttons carry theirs in their texts.
    st_1.captions(khdm1, 'S');
    st_3.captions(djbhbegin, 'N');
    st_4.captions(djjebegin, 'A');
    st_5.captions(djyebegin, 'B');
    st_6.captions(djrqbegin, 'D');
    st_11.captions(zdr, 'P');
    yzd.setMnemonic('V');

    // Only rows of the view with cgrlbdm '11' are accepted as preparers; a code found there by
    // Enter sends the focus to the first supplier box.
    zdr.on("ue_code_name", [this](EventArgs&) {
        lookUp(zdr, khdm1, "v_bm_gr_grlb", "cgrdm,cgrmc", "个人代码,个人名称"_gbk, "cgrdm,cgrmc",
               "所输【 个人代码 】不存在"_gbk_text, "cgrlbdm = '11'");
    });
    // The handlers keep references to box and next, so pass members of the dialog, never locals.
    auto supplierLookUp = [this](uo_singleedit& box, Control& next) {
        box.on("ue_code_name", [this, &box, &next](EventArgs&) {
            lookUp(box, next, "sysc12", "cgysdm,cgysmc", "供应商代码,供应商名称"_gbk, "cgysdm",
                   "所输【 供应商代码 】不存在"_gbk_text, "");
        });
    };
    supplierLookUp(khdm1, khdm2);
    supplierLookUp(khdm2, djbhbegin);
    // Document numbers are not looked up: the event only moves the focus to the upper box.
    djbhbegin.on("ue_code_name", [this](EventArgs&) { djbhend.setFocus(); });
    chainEnter(djbhend, "ue_press", djjebegin);
    // Takes the host box's place: the amount box ignores its own key handling of single-line boxes.
    djjebegin.on(
        "ue_press", [](EventArgs&) {}, true);
    // The masked boxes chain on "ue_key", the single-line boxes and the radio buttons on
    // "ue_press"; a box chained on the other event would break the Enter order.
    chainEnter(djjebegin, "ue_key", djjeend);
    chainEnter(djjeend, "ue_key", djyebegin);
    chainEnter(djyebegin, "ue_key", djyeend);
    chainEnter(djyeend, "ue_key", djrqbegin);
    chainEnter(djrqbegin, "ue_key", djrqend);
    // yfk is hidden and refuses the focus, so Enter leaves it in djrqend.
    chainEnter(djrqend, "ue_key", yfk);
    chainEnter(yfk, "ue_press", yjq);
    chainEnter(yjq, "ue_press", yzd);
    yzd.on(
        "ue_press",
        [this](EventArgs& a) {
            if (a.key == kKeyEnter) cb_1.setFocus();
        },
        true);

    // is_1 is filled only on the OK path; Cancel closes the window without reading the boxes.
    cb_1.on("clicked", [this](EventArgs&) { confirmCriteria(); });
    cb_2.on("clicked", [this](EventArgs&) { closeWindow(); });
}

// The five ranges one under the other (label, lower box, dash, upper box), then the voucher option
// and the preparer; OK and Cancel in the lower right corner.
void w_acp401_01::layOut() {
    gb_1.geometry = {40, 20, 1700, 1060};
    const std::pair<Label*, std::array<Control*, 3>> rows[] = {{&st_1, {&khdm1, &st_7, &khdm2}},
                                                               {&st_3, {&djbhbegin, &st_2, &djbhend}},
                                                               {&st_4, {&djjebegin, &st_8, &djjeend}},
                                                               {&st_5, {&djyebegin, &st_9, &djyeend}},
                                                               {&st_6, {&djrqbegin, &st_10, &djrqend}}};
    // Each row is 160 lower than the one before: 90, 250, 410, 570 and 730 for the ranges, which
    // leaves y at 890 for the options and the preparer below.
    int y = 90;
    for (const auto& [caption, boxes] : rows) {
        caption->geometry = {110, y + 8, 300, 72};
        boxes[0]->geometry = {420, y, 520, 80};
        // A dash 4 high at y + 38 sits in the middle of an 80 high box: 38 + 4 + 38.
        boxes[1]->geometry = {962, y + 38, 59, 4};
        boxes[2]->geometry = {1044, y, 520, 80};
        y += 160;
    }
    yfk.geometry = {110, y, 250, 80};
    yjq.geometry = {110, y, 250, 80};
    yzd.geometry = {420, y, 300, 80};
    st_11.geometry = {730, y + 8, 300, 72};
    zdr.geometry = {1044, y, 520, 80};
    cb_1.geometry = {1080, 1140, 300, 100};
    cb_2.geometry = {1420, 1140, 300, 100};
}

void w_acp401_01::lookUp(uo_singleedit& box, Control& next, const std::string& table,
                         const std::string& columns, const std::string& headings, const std::string& keys,
                         const GbkText& notFound, const std::string& where) {
    // A code that fails the check keeps the focus in its own box, so the user can correct it
    // there.
    if (!f_code_name(session(), table, columns, headings, keys, "", notFound, where, box)) {
        box.setFocus();
        return;
    }
    // A check that succeeded for another event leaves the focus alone; only "enter" moves on.
    if (box.uis_event_name == "enter") next.setFocus();
}

void w_acp401_01::open() {
    CriteriaDialog::open();
    zdr.setFocus();
    // The defaults must go in before the record is received, since showReceivedCriteria overwrites
    // both dates when kg is 1; otherwise they stay as the proposal.
    djrqbegin.setText(toText(Value(f_acr_get_qsjzrq(session(), "1", "2")), kDatePattern));
    djrqend.setText(toText(Value(f_acr_get_qsjzrq(session(), "2", "2")), kDatePattern));
    receiveRecord();
    if (is_1.kg == 1) showReceivedCriteria();
}

// The reverse of confirmCriteria: "%" and the two open ends become empty boxes, so the user
// doesn't see filler characters and an unchanged confirmation stores the same bounds.
void w_acp401_01::showReceivedCriteria() {
    std::string preparer = trimmedOrEmpty(is_1.zdr);
    zdr.setText(preparer == "%" ? std::string() : preparer);
    khdm1.setText(trimmedOrEmpty(is_1.khdm1));
    std::string supplierTo = trimmedOrEmpty(is_1.khdm2);
    khdm2.setText(supplierTo == supplierCodeOpenEnd() ? std::string() : supplierTo);
    djbhbegin.setText(trimmedOrEmpty(is_1.djbhbegin));
    std::string numberTo = trimmedOrEmpty(is_1.djbhend);
    djbhend.setText(numberTo == documentNumberOpenEnd() ? std::string() : numberTo);
    djjebegin.setText(amountText(is_1.djjebegin));
    djjeend.setText(amountText(is_1.djjeend));
    djyebegin.setText(amountText(is_1.djyebegin));
    djyeend.setText(amountText(is_1.djyeend));
    djrqbegin.setText(dateText(is_1.djrqbegin));
    djrqend.setText(dateText(is_1.djrqend));
    // A value other than 1 leaves the box unticked.
    yzd.checked = is_1.yzd == 1;
}

void w_acp401_01::confirmCriteria() {
    std::string preparer = trim(zdr.text());
    // An empty preparer becomes the pattern "%", as in supplierDocumentsCriteria.
    is_1.zdr = preparer.empty() ? std::string("%") : preparer;
    is_1.khdm1 = trim(khdm1.text());
    std::string supplierTo = trim(khdm2.text());
    // With both supplier boxes empty the range runs from "" to the open end; the lower bound needs
    // no substitute, as nothing sorts below an empty text.
    is_1.khdm2 = supplierTo.empty() ? supplierCodeOpenEnd() : supplierTo;
    is_1.djbhbegin = trim(djbhbegin.text());
    std::string numberTo = trim(djbhend.text());
    is_1.djbhend = numberTo.empty() ? documentNumberOpenEnd() : numberTo;

    // The pairs hold addresses, so the loop writes straight into is_1 although box and field are
    // copies.
    for (auto [box, field] : {std::pair{&djjebegin, &is_1.djjebegin},
                              {&djjeend, &is_1.djjeend},
                              {&djyebegin, &is_1.djyebegin},
                              {&djyeend, &is_1.djyeend}}) {
        std::string t = box->text();
        if (isGiven(t)) *field = decimalFromText(trim(t));
    }
    // A text that is no valid date, the empty display "0000/00/00" among them, reads as 1900-01-01.
    for (auto [box, field] : {std::pair{&djrqbegin, &is_1.djrqbegin}, {&djrqend, &is_1.djrqend}}) {
        std::string t = box->text();
        if (isGiven(t)) *field = dateFromText(trim(t)).date();
    }
    is_1.yzd = yzd.checked ? 1 : 0;
    // Comes last, once the boxes have been taken over into is_1.
    confirm();
}

}  // namespace acp
