/*
 * Lists payables documents for the criteria in is_2 and leads from a row to its settlements, its
 * document window or its vouchers. The criteria come either from another window, which skips the
 * dialog, or from the dialog w_acp401_01; wf_retrieve turns them into the list's arguments in both
 * cases. The menu commands arrive in ue_cus and work on the list's current row. Preview and
 * printing use dw_print, which shareReport must first connect to the list's rows.
 */
#include "module/payables_inquiry/w_acp401.h"

#include <cstdint>
#include <optional>

#include "host/runtime/calendar.h"
#include "host/runtime/convert.h"

namespace acp {
namespace {

constexpr const char* kDatePattern = "yyyy/mm/dd";

// A lower amount bound that is null or zero reads as 0; an upper one as -1.
Decimal lowerBound(const std::optional<Decimal>& d) {
    return d && !d->isZero() ? *d : Decimal();
}
// Since zero counts as not given, an upper limit of exactly 0 cannot be asked for: it is passed on
// as -1, just like an empty box.
Decimal upperBound(const std::optional<Decimal>& d) {
    return d && !d->isZero() ? *d : Decimal::fromInt(-1);
}

// Both null and kNoDate count as not given. A missing end date, for instance, goes out as
// "2079/06/06", the day wf_retrieve passes as `notGiven`.
std::string dateArgument(const std::optional<DateTime>& d, DateTime notGiven) {
    DateTime day = d && *d != kNoDate ? *d : notGiven;
    return toText(Value(day.date()), kDatePattern);
}

}  // namespace

w_acp401::w_acp401(Session& session) : ResultWindow(session, "w_acp401") {
    is_menu = "m_sys_34";
    hasMenu = true;
    width = 3600;
    height = 2200;
    dw_toolbar.geometry = {0, 0, 3600, 110};
    dw_1.geometry = {0, 120, 3580, 1980};
    dw_2.setVisible(false);
    // Works behind the scenes: showVouchers reads the settlements' voucher ids through it.
    dw_3.setVisible(false);
    dw_print.setVisible(false);
    dw_1.on("doubleclicked", [this](EventArgs&) { openDocument(dw_1.getRow()); });
}

bool w_acp401::ue_before_open() {
    const bool handed = takeHandedCriteria(session(), is_2);
    if (!ResultWindow::ue_before_open()) return false;
    if (!accountingPeriodIsSet(session(), kDatePattern)) return false;
    if (handed) title = drillTitle("应付单据查询"_gbk, is_2.khdm1.value_or(std::string()), handedPeriod());
    if (!handed) {
        // Cleared so that a 1 left in the record cannot pass for the dialog's answer; opening goes
        // on only if both kg and qx come back as 1.
        is_2.kg = 0;
        openCriteriaDialog(session(), "w_acp401_01", is_2);
        if (is_2.kg != 1 || is_2.qx != 1) return false;
    }
    dw_1.setReadOnly(true);
    wf_retrieve();
    inv_resize.of_register(dw_1, 0, 0, 100, 90);
    inv_resize.of_register(dw_toolbar, 0, 0, 100, 0);
    is_menutext[1] = "查询范围"_gbk;
    is_menutext[2] = "结算"_gbk;
    is_menutext[3] = "单据"_gbk;
    is_menutext[4] = "凭证"_gbk;
    return true;
}

// The arguments are matched by position, so their order must stay in step with the list's query:
// four codes, four amounts, two dates, then zdr, yzd and a constant, 13 in all. Null texts are
// passed as null values, while amounts and dates are replaced by their open ends.
void w_acp401::wf_retrieve() {
    const us_acr401_01& c = is_2;
    std::vector<Value> args;
    for (const auto& t : {c.khdm1, c.khdm2, c.djbhbegin, c.djbhend}) args.push_back(t ? Value(*t) : Value());
    args.emplace_back(lowerBound(c.djjebegin));
    args.emplace_back(upperBound(c.djjeend));
    args.emplace_back(lowerBound(c.djyebegin));
    args.emplace_back(upperBound(c.djyeend));
    args.emplace_back(dateArgument(c.djrqbegin, kNoDate));
    args.emplace_back(dateArgument(c.djrqend, DateTime{2079, 6, 6}));
    args.push_back(c.zdr ? Value(*c.zdr) : Value());
    args.emplace_back(static_cast<std::int64_t>(c.yzd));
    args.emplace_back("2");
    // Connected here although it is not retrieved here: showVouchers depends on this having run.
    dw_3.setTransObject(session().sqlca);
    dw_1.setTransObject(session().sqlca);
    dw_1.retrieve(args);
}

void w_acp401::openCriteria() {
    // Unlike the first opening, which sets 0, this tells the dialog that criteria already exist.
    is_2.kg = 1;
    openCriteriaDialog(session(), "w_acp401_01", is_2);
    // A cancelled dialog hands the criteria back unchanged: the list is retrieved again.
    wf_retrieve();
}

long w_acp401::ue_cus(int ai_select) {
    long result = ResultWindow::ue_cus(ai_select);
    switch (ai_select) {
        case 1:
            openCriteria();
            break;
        case 2:
            // On an empty list there is no current row to read, so the command does nothing.
            if (dw_1.rowCount() > 0) showSettlements(dw_1.getRow());
            break;
        case 3:
            if (dw_1.rowCount() > 0) openDocument(dw_1.getRow());
            break;
        case 4:
            if (dw_1.rowCount() > 0) showVouchers(dw_1.getRow());
            break;
        default:
            break;
    }
    return result;
}

void w_acp401::showSettlements(long row) {
    us_acr_popjs record;
    record.cdjlb = "RO";
    record.cdjh = dw_1.getItemString(row, "cdjh").value_or("");
    record.cdjrq = toText(dw_1.getItem(row, "ddjrq"));
    record.cdwdm = dw_1.getItemString(row, "cdwdm").value_or("");
    record.csfbs = "2";
    record.cysd = "2";
    record.ndjye = dw_1.getItemDecimal(row, "nye");
    // A null id leaves the record's own initial value in place.
    if (const Value id = dw_1.getItem(row, "id"); !id.isNull()) record.id = id.asInteger();
    session().openWithParm("w_acr_popjs", record);
    // The answer is read after the settlement window returns: "1" there means it found nothing to
    // show.
    if (session().message.stringParm == "1") msg(session().gs_tsxx, "此记录没有结算单！"_gbk_text);
}

void w_acp401::openDocument(long row) {
    session().open("w_acp401_02", dw_1.getItemString(row, "cdjh").value_or(""));
}

// Collects the document's own voucher and those of its settlements, the own one first. With own 12
// and settlements 30 and 31, the record gets npzid 12 and ids 12, 30, 31; without an own voucher
// it gets npzid 30 and ids 30, 31. With neither, no window opens.
void w_acp401::showVouchers(long row) {
    Value own = dw_1.getItem(row, "npzid");
    std::string document = dw_1.getItemString(row, "cdjh").value_or("");
    dw_3.retrieve({Value("PO"), Value(document), dw_1.getItem(row, "id")});

    std::vector<std::int64_t> settlements;
    for (long i = 1; i <= dw_3.rowCount(); ++i) {
        Value v = dw_3.getItem(i, "npzid");
        // A settlement without a voucher keeps its place in the list as 0.
        settlements.push_back(v.isNull() ? 0 : v.asInteger());
    }
    us_gld_read record;
    if (own.isNull() || own.asInteger() < 1) {
        if (settlements.empty()) return;
        record.npzid = settlements.front();
        record.id = settlements;
    } else {
        record.npzid = own.asInteger();
        record.id.push_back(record.npzid);
        record.id.insert(record.id.end(), settlements.begin(), settlements.end());
    }
    session().openWithParm("w_acr_poppz", record);
}

std::optional<us_preview_parameter> w_acp401::previewRecord() {
    // The preview shows what prints: the list as its report.
    if (!shareReport()) return std::nullopt;
    us_preview_parameter record;
    // Points at this window's own control, so the window must stay open while the preview uses the
    // record.
    record.dw_datawindow_name = &dw_print;
    record.s_datawindow_syntax = "";
    record.s_title = "应付单查询结果"_gbk;
    return record;
}

std::string w_acp401::handedPeriod() const {
    // A whole month as the month, else the days.
    const DateTime from = is_2.djrqbegin.value_or(kNoDate), to = is_2.djrqend.value_or(kNoDate);
    if (from == kNoDate || to == kNoDate) return {};
    // February 2026 from 2026/02/01 to 2026/02/28 reads "2026/02"; ending on the 27th it reads
    // "2026/02/01-2026/02/27".
    if (from.year == to.year && from.month == to.month && from.day == 1 &&
        to.day == lastDayOfMonth(to.year, to.month).day)
        return toText(Value(from.date()), "yyyy/mm");
    return toText(Value(from.date()), kDatePattern) + "-" + toText(Value(to.date()), kDatePattern);
}

// No dates give an empty text, and a start alone gives the "from" form. An end alone falls through
// to the last line, with nothing before 至.
std::string w_acp401::periodText() const {
    auto given = [](const std::optional<DateTime>& d) {
        return d && *d != kNoDate ? toText(Value(d->date()), kDatePattern) : std::string();
    };
    const std::string from = given(is_2.djrqbegin), to = given(is_2.djrqend);
    if (from.empty() && to.empty()) return {};
    if (to.empty()) return "单据日期："_gbk + from + " 起"_gbk;
    return "单据日期："_gbk + from + " 至 "_gbk + to;
}

bool w_acp401::shareReport() {
    // The report shows the list's rows (in their current filter and order) under the period asked for.
    if (dw_1.shareData(dw_print) != 1) return false;
    dw_print.setObjectText("t_period", periodText());
    return true;
}

void w_acp401::ue_print() {
    // Sharing comes first, so that a failure skips the options dialog and the period line is
    // current before anything prints.
    if (shareReport() && askPrintOptions(dw_print)) dw_print.print(true);
}

}  // namespace acp
