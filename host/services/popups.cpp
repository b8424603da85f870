// The settlement and voucher pop-ups.
#include <algorithm>

#include "host/db/settlement_owner.h"
#include "host/runtime/convert.h"
#include "host/runtime/dataview/builders.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/runtime/trace.h"
#include "host/services/host_window_classes.h"

namespace acp {

namespace {

// Registers a pop-up's view once per catalog; "" or the error.
Utf8 ensureView(Catalog& catalog, ViewDef def) {
    // The name alone decides: when the catalog already holds it, the definition passed in is
    // dropped unread, so a second opening of the same pop-up adds nothing. Two different views
    // must therefore never share a name.
    if (catalog.find(def.name)) return {};
    return catalog.add(std::move(def));
}

ViewDef settlementView() {
    ViewDef d;
    d.name = "d_acr_popjs";
    d.retrievalKind = RetrievalKind::Select;
    // Matched on the document number and side: the document class the callers pass ("RO") is not
    // the class the settlements are recorded under, so it is not part of the selection. Where
    // documents share the number, the settlements are the one's that owns them; another has none.
    d.retrieval =
        "select s.cdydjbh, s.cdydjlx, s.czymc, s.njfje, s.ndfje, s.djzrq, s.npzid from v_acpb02_all s "
        "where s.cdjh = :as_djh and s.csfbs = :as_sfbs and s.czcbs = '0' and " +
        db::settlesDocument("s", ":al_id") + " order by s.djzrq, s.id";
    // These match by position the three values w_acr_popjs::open() hands to retrieve(): number,
    // side, id. Change the two together. The last one is used only in the ownership condition that
    // settlesDocument() builds.
    d.args = {{"as_djh", ValueType::Text}, {"as_sfbs", ValueType::Text}, {"al_id", ValueType::Long}};
    // Same order as the select list above; a column added to one belongs at the same place in the
    // other.
    d.columns = {viewdef::text("cdydjbh", 13), viewdef::text("cdydjlx", 2), viewdef::text("czymc", 40),
                 viewdef::money("njfje"),      viewdef::money("ndfje"),     viewdef::date("djzrq"),
                 viewdef::whole("npzid")};
    d.detail = {
        viewdef::item("对应单据编号", "cdydjbh", Align::Left),
        viewdef::item("对应单据类型", "cdydjlx", Align::Left),
        viewdef::item("摘要名称", "czymc", Align::Left),
        viewdef::item("借方金额", "njfje", Align::Right, "#,##0.00"),
        viewdef::item("贷方金额", "ndfje", Align::Right, "#,##0.00"),
        viewdef::item("截止跟踪日期", "djzrq", Align::Left, "yyyy/mm/dd"),
        viewdef::item("凭证ID", "npzid", Align::Right),
    };
    return d;
}

ViewDef voucherView() {
    ViewDef d;
    d.name = "d_acr_poppz";
    d.retrievalKind = RetrievalKind::Select;
    d.retrieval =
        "select p.dpzrq, p.cpzzdm, p.npzh, m.nxh, m.czymc, m.ckmdm, m.njfje, m.ndfje "
        "from gl_pz p join gl_pzmx m on m.npzid = p.npzid where p.npzid = :al_pzid order by m.nxh";
    d.args = {{"al_pzid", ValueType::Long}};
    d.columns = {viewdef::date("dpzrq"),  viewdef::text("cpzzdm", 10), viewdef::whole("npzh"),
                 viewdef::whole("nxh"),   viewdef::text("czymc", 40),  viewdef::text("ckmdm", 15),
                 viewdef::money("njfje"), viewdef::money("ndfje")};
    // The hidden items are not for the list: show() reads them from row 1 to build its heading.
    // They come from gl_pz, which is joined on a single npzid, so one row is enough to read them
    // from.
    d.detail = {
        viewdef::hiddenItem({}, "dpzrq"),
        viewdef::hiddenItem({}, "cpzzdm"),
        viewdef::hiddenItem({}, "npzh"),
        viewdef::item("序号", "nxh", Align::Right),
        viewdef::item("摘要", "czymc", Align::Left),
        viewdef::item("科目代码", "ckmdm", Align::Left),
        viewdef::item("借方金额", "njfje", Align::Right, "#,##0.00"),
        viewdef::item("贷方金额", "ndfje", Align::Right, "#,##0.00"),
    };
    return d;
}

// An absent value is traced as JSON null, so it stays distinct from a text that is present but
// empty.
nlohmann::json optionalText(const std::optional<std::string>& t) {
    return t ? traceText(*t) : nlohmann::json();
}

// A view the window needs could not be registered: say so and close.
bool prepareView(Window& w, DataViewControl& dw, ViewDef def) {
    Session& s = w.session();
    // Copied first because `def` is moved away on the next line, while the name is still needed
    // for the control and for the trace.
    std::string name = def.name;
    const Utf8 error = ensureView(s.catalog(), std::move(def));
    // The order matters: the control is given the name only once the catalog holds it, and a
    // failed registration skips setDataObject() altogether.
    if (error.empty() && dw.setDataObject(name)) {
        dw.setTransObject(s.sqlca);
        dw.setReadOnly(true);
        return true;
    }
    s.traceEvent({{"event", "error"}, {"message", "cannot register " + name + ": " + error.str()}});
    s.messageBox(s.gs_tsxx, "无法显示数据："_gbk_text + gbk(error));
    w.closeWindow();
    // By now the window has been told to close, so on false the caller must return at once and not
    // retrieve.
    return false;
}

}  // namespace

w_acr_popjs::w_acr_popjs(Session& session)
    : Window(session, "w_acr_popjs"), dw_1(*this, "dw_1"), cb_close(*this, "cb_close", "关闭(&C)"_gbk) {
    type = WindowType::Response;
    title = "结算记录"_gbk;
    cb_close.isCancel = true;
    cb_close.on("clicked", [this](EventArgs&) { closeWindow(); });
}

// The outcome of the retrieval decides whether the window stays: only a result with rows keeps it
// open, the two other cases close it again.
void w_acr_popjs::open() {
    // The pointer form of any_cast gives null instead of throwing when the parameter holds another
    // type; `record` then keeps its initial contents. The record is copied, so later use of the
    // message does not affect this window.
    if (auto* r = std::any_cast<us_acr_popjs>(&session().message.powerObjectParm)) record = *r;
    // Traced before the view is prepared, so that an opening which fails later still leaves its
    // record in the trace.
    session().traceEvent({{"event", "popup"},
                          {"window", "w_acr_popjs"},
                          {"record",
                           {{"cdjlb", traceText(record.cdjlb)},
                            {"cdjh", traceText(record.cdjh)},
                            {"cdjrq", traceText(record.cdjrq)},
                            {"cdwdm", traceText(record.cdwdm)},
                            {"csfbs", traceText(record.csfbs)},
                            {"field5", optionalText(record.field5)},
                            {"cysd", traceText(record.cysd)},
                            {"ndjye", record.ndjye ? traceValue(*record.ndjye) : nlohmann::json()},
                            {"id", record.id ? nlohmann::json(*record.id) : nlohmann::json()}}}});
    if (!prepareView(*this, dw_1, settlementView())) return;
    // A missing id is passed as an empty Value rather than left out, which keeps the list at three
    // entries.
    long rows =
        dw_1.retrieve({Value(record.cdjh), Value(record.csfbs), record.id ? Value(*record.id) : Value()});
    if (rows < 0) {
        closeWindow();  // the control has shown the database's error
    } else if (rows == 0) {
        // The text "1" lets the opener tell "no settlements" from the error branch, which closes
        // without a text.
        closeWithText("1");
    } else {
        dw_1.setRow(1);
    }
}

w_acr_poppz::w_acr_poppz(Session& session)
    : Window(session, "w_acr_poppz"),
      st_title(*this, "st_title", {}),
      dw_1(*this, "dw_1"),
      cb_prior(*this, "cb_prior", "上一张(&P)"_gbk),
      cb_next(*this, "cb_next", "下一张(&N)"_gbk),
      cb_close(*this, "cb_close", "关闭(&C)"_gbk) {
    type = WindowType::Response;
    title = "凭证"_gbk;
    cb_close.isCancel = true;
    cb_close.on("clicked", [this](EventArgs&) { closeWindow(); });
    // No range check is needed here or in the next handler: show() ignores an index outside the
    // list, so show(-1) from the first voucher changes nothing.
    cb_prior.on("clicked", [this](EventArgs&) { show(current - 1); });
    cb_next.on("clicked", [this](EventArgs&) { show(current + 1); });
}

void w_acr_poppz::open() {
    if (auto* r = std::any_cast<us_gld_read>(&session().message.powerObjectParm)) record = *r;
    session().traceEvent({{"event", "popup"},
                          {"window", "w_acr_poppz"},
                          {"record", {{"id", record.id}, {"npzid", record.npzid}}}});
    // npzid first, then the others in their order, each voucher once.
    vouchers.clear();
    // Ids of zero or below count as "no voucher". With npzid 12 and ids 0, 15, 12, 15 the list
    // becomes 12, 15.
    auto addVoucher = [&](std::int64_t id) {
        if (id > 0 && std::find(vouchers.begin(), vouchers.end(), id) == vouchers.end())
            vouchers.push_back(id);
    };
    addVoucher(record.npzid);
    for (std::int64_t id : record.id) addVoucher(id);
    // Must come before show(0), which returns without doing anything on an empty list and would
    // leave a blank window.
    if (vouchers.empty()) {
        session().messageBox(session().gs_tsxx, "没有凭证。"_gbk_text);
        closeWindow();
        return;
    }
    if (!prepareView(*this, dw_1, voucherView())) return;
    show(0);
}

// Loads one voucher by its 0-based place in `vouchers` and brings heading and buttons in line with
// it. When the retrieval fails (rows below zero) the heading keeps just the position, and the
// buttons still work, so the user can move on to another voucher.
void w_acr_poppz::show(int index) {
    if (index < 0 || index >= static_cast<int>(vouchers.size())) return;
    current = index;
    const std::int64_t id = vouchers[static_cast<std::size_t>(index)];
    long rows = dw_1.retrieve({Value(id)});
    std::string heading =
        "凭证 "_gbk + std::to_string(index + 1) + "/" + std::to_string(vouchers.size()) + "  ";
    // Rows count from 1 here, unlike `index`. Type and date may be null: a null type becomes empty
    // text and a null date is left out.
    if (rows > 0) {
        auto date = dw_1.getItemDateTime(1, "dpzrq");
        heading += trim(dw_1.getItemString(1, "cpzzdm").value_or("")) + "-" +
                   toText(dw_1.getItem(1, "npzh")) + "  " + (date ? toText(Value(*date), "yyyy/mm/dd") : "");
    } else if (rows == 0) {
        heading += "凭证ID "_gbk + std::to_string(id) + " 不存在"_gbk;
    }
    st_title.setText(heading);
    // With three vouchers, index 0 allows only the next button, index 1 both, and index 2 only the
    // prior one, since 2 + 1 is not below 3. A single voucher disables both.
    cb_prior.setEnabled(index > 0);
    cb_next.setEnabled(index + 1 < static_cast<int>(vouchers.size()));
}

}  // namespace acp
