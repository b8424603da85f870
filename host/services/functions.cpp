#include "host/services/functions.h"

#include "host/runtime/db_message.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/host_window_classes.h"
#include "host/services/identifiers.h"

namespace acp {

DateTime f_acr_get_qsjzrq(Session& session, const std::string& which, const std::string& side) {
    const char* column = which == "1" ? "dqsrq" : which == "2" ? "djzrq" : nullptr;
    if (!column || !session.sqlca) return kNoDate;
    auto v = session.sqlca->lookup(std::string("select ") + column + " from acr_kjqj where cbs = :side",
                                   {{"side", Value(side)}}, ValueType::DateTime);
    // A period that cannot be read is not a period left unset: the user is told why nothing opens.
    if (!v && session.sqlca->status().code == -1)
        session.messageBox(
            session.gs_tsxx,
            databaseMessage(
                "无法读取会计期间，窗口不能打开。请稍后再试；仍然失败时请联系系统管理员。"_gbk_text,
                session.sqlca->status()));
    if (!v || !v->isDateTime()) return kNoDate;
    return v->dateTime().date();
}

int f_sqlca(Session& session, const GbkText& failureText) {
    if (session.sqlca && session.sqlca->status().code == -1) {
        session.messageBox(session.gs_tsxx, failureText);
        return 0;
    }
    return 1;
}

void f_selectrow(DataView& view, long row) {
    for (long r = 1; r <= view.rowCount(); ++r)
        if (view.isRowSelected(r) && r != row) view.selectRow(r, false);
    if (row >= 1 && row <= view.rowCount()) view.selectRow(row, true);
}

bool f_code_name(Session& session, const std::string& table, const std::string& columns,
                 const std::string& headings, const std::string& keys, const std::string&,
                 const GbkText& notFound, const std::string& where, uo_singleedit& box) {
    LookupNames names;
    if (GbkText error = checkLookupNames(table, columns, keys, where, names); !error.empty()) {
        session.messageBox(session.gs_tsxx, error);
        return false;
    }

    if (box.uis_event_name != "enter") {
        // The pick gesture: the list of codes, a choice fills the box with its key.
        CodeListRequest request{
            table,           names.columns, splitList(headings), names.keys.front(), names.conditions,
            trim(box.text())};
        session.openWithParm("w_sys_codelist", request);
        if (!session.message.stringParm) return false;
        box.setText(*session.message.stringParm);
        return true;
    }

    const std::string code = trim(box.text());
    if (code.empty()) return true;
    if (!session.sqlca) {
        session.messageBox(session.gs_tsxx, "没有连接数据库。"_gbk_text);
        return false;
    }
    // Names are checked identifiers; the code and the condition values are bound.
    Params params;
    // The box receives the first key column's value, whichever column is listed first.
    std::string sql = "select " + names.keys.front() + " from " + table + " where (";
    for (std::size_t i = 0; i < names.keys.size(); ++i) {
        std::string p = "code" + std::to_string(i);
        sql += (i ? " or " : "") + names.keys[i] + " = :" + p;
        params.push_back({p, Value(code)});
    }
    sql += ")";
    for (std::size_t i = 0; i < names.conditions.size(); ++i) {
        std::string p = "cond" + std::to_string(i);
        sql += " and " + names.conditions[i].first + " = :" + p;
        params.push_back({p, Value(names.conditions[i].second)});
    }
    auto found = session.sqlca->lookup(sql, params, ValueType::Text);
    if (!found) {
        const DbStatus& status = session.sqlca->status();
        session.messageBox(
            session.gs_tsxx,
            status.code == -1
                ? databaseMessage("无法查找代码。请稍后再试；仍然失败时请联系系统管理员。"_gbk_text, status)
                : notFound);
        return false;
    }
    // A name typed in place of the code is replaced by the code it belongs to.
    if (found->isText() && trim(found->text()) != code) box.setText(trim(found->text()));
    return true;
}

}  // namespace acp
