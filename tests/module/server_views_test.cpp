// Every data view that runs a SELECT of its own rather than a procedure, run as the server backend
// sends it (sp_executesql, the placeholders as declared parameters) in the emulation of the
// server's Transact-SQL (tests/db/tsql_emulation.h): on random books, with the very arguments the
// windows pass while a clerk works through every inquiry and its drill-downs, the same rows as the
// embedded backend gives, and no form the server does not have. A view no window retrieves runs with
// arguments of the kind its callers pass.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "host/db/sqlite.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "host/services/host_views.h"
#include "module/dataviews/dataviews.h"
#include "tests/db/tsql_emulation.h"
#include "tests/db/tsql_script.h"
#include "tests/module/cross_check_windows.h"
#include "tests/module/random_books.h"

namespace acp::testing_module {
namespace {

struct Ran {
    std::string sql;
    Params args;
    std::vector<ValueType> types;
};

// The session's transaction, keeping every SELECT it is asked for.
class RecordingTransaction : public Transaction {
  public:
    RecordingTransaction(Transaction& inner, std::vector<Ran>& ran) : inner_(inner), ran_(ran) {}
    std::unique_ptr<Cursor> select(std::string_view sql, const Params& args,
                                   const std::vector<ValueType>& types) override {
        ran_.push_back({std::string(sql), args, types});
        return inner_.select(sql, args, types);
    }
    std::unique_ptr<Cursor> call(std::string_view procedure, const Params& params,
                                 const std::vector<ValueType>& types) override {
        return inner_.call(procedure, params, types);
    }
    std::optional<Value> lookup(std::string_view sql, const Params& args, ValueType type) override {
        return inner_.lookup(sql, args, type);
    }
    const DbStatus& status() const override { return inner_.status(); }

  private:
    Transaction& inner_;
    std::vector<Ran>& ran_;
};

std::string shown(const Value& v) {
    return v.isNull() ? std::string("null") : std::string(utf8(v.as(ValueType::Text).text()));
}

// Each row as its values' texts.
std::vector<std::string> lines(const std::vector<std::vector<Value>>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        std::string line;
        for (const Value& v : row) line += shown(v) + "|";
        out.push_back(line);
    }
    return out;
}

// Rows 1..limit of `view`, each made current before `step` runs on it.
void eachRow(DataView& view, long limit, const std::function<void(long)>& step) {
    for (long r = 1; r <= std::min(view.rowCount(), limit); ++r) {
        view.setRow(r);
        step(r);
    }
}

// A clerk's tour of the inquiries on the seed's books: every window, by supplier and by class, over
// every supplier and a narrowed range, the drill-downs behind their rows and the look-ups' lists.
void workThrough(Books& b) {
    const Criteria c = b.criteria;
    const std::string first = firstDayOf(c.fromMonth);
    for (const auto& [from, to] : {std::pair{std::string(), std::string()}, {"S02", "S04"}}) {
        b.criteria.codeFrom = from;
        b.criteria.codeTo = to;
        w_acp401& documents = documentList(b, first, c.asOf);
        eachRow(documents.dw_1, 30, [&](long) {
            documents.ue_cus(2);  // settlements
            documents.ue_cus(3);  // the document
            documents.ue_cus(4);  // vouchers
        });
        w_acp402& months = ledger(b);
        eachRow(months.dw_1, 40, [&](long r) {
            if (months.dw_1.getItemString(r, "csx") == std::optional<std::string>("1")) months.ue_cus(3);
        });
        for (const std::string& kind : {supplierKind(), supplierClassKind()}) {
            w_acp404& ages = aging(b, kind);
            eachRow(ages.dw_1, 10, [&](long) {
                for (const char* column : {"nye", "nye1", "nye6"}) {
                    ages.dw_1.setColumn(column);
                    ages.ue_cus(2);
                }
            });
        }
        for (const std::string& last : {c.asOf, std::string("9999-12-31")}) {
            w_acp405& found = consistency(b, first, last);
            eachRow(found.dw_1, 20, [&](long r) { found.dw_1.doubleClickRow(r); });
            w_acp406& gl = reconciliation(b, last);
            eachRow(gl.dw_1, 40, [&](long r) { gl.dw_1.doubleClickRow(r); });
        }
        statements(b);
    }
    b.criteria = c;
    // The look-ups' pick lists, of the suppliers and of the classes, from the balance report's dialog.
    b.presenter.steps["w_acp403_01"] = [](Window& w) {
        auto& d = dynamic_cast<UnitRangeDialog&>(w);
        for (const std::string& kind : {supplierKind(), supplierClassKind()}) {
            d.dx.choose(kind);
            d.dm1.setFocus();
            d.dm1.pick();
        }
        d.st_6.click();
    };
    b.open("w_acp403");
}

// Arguments of the kind the callers pass, for a view no window retrieves: open ranges, a number
// that two payable documents carry and the first of them, the payable documents' class; for the
// receivable settlements' view the receivable document and settlement the books keep under a payable
// number.
Params typicalArgs(const ViewDef& def, const reference::Model& model) {
    std::string shared = "P1001";
    std::map<std::string, int> carriers;
    for (const auto& d : model.tables().documents)
        if (d.csfbs == "2" && ++carriers[d.cdjh] == 2) shared = d.cdjh;
    const bool receivable = def.name == "d_acr400_02_02";
    const std::string number = receivable ? "P1001" : shared;
    std::int64_t id = -1;  // the first document of the number on the view's side
    for (const auto& d : model.tables().documents)
        if (d.cdjh == number && (d.csfbs == "1") == receivable && id < 0) id = d.id;
    const std::map<std::string, Value> known = {
        {"djlb", Value(receivable ? "RO" : "PO")},
        {"djh", Value(number)},
        {"id", Value(id)},
        {"zdr", Value("%")},
        {"dwdm1", Value(" ")},
        {"dwdm2", Value(openSupplierBound())},
        {"dm1", Value(" ")},
        {"dm2", Value(openSupplierBound())},
        {"djbhbegin", Value("")},
        {"djbhend", Value(repeat("\xFE\xA0", 13))},
        {"djjebegin", Value(Decimal(-99999999999999, 2))},
        {"djjeend", Value(Decimal(99999999999999, 2))},
        {"djyebegin", Value(Decimal(-99999999999999, 2))},
        {"djyeend", Value(Decimal(99999999999999, 2))},
        {"djrqbegin", Value(DateTime{1900, 1, 1})},
        {"djrqend", Value(DateTime{2079, 6, 6})},
    };
    Params args;
    for (const ArgDef& a : def.args) {
        auto it = known.find(a.name);
        if (it == known.end()) {
            ADD_FAILURE() << def.name << ": no typical value for its argument " << a.name;
            continue;
        }
        args.push_back({a.name, it->second});
    }
    return args;
}

std::vector<ValueType> columnTypes(const ViewDef& def) {
    std::vector<ValueType> types;
    for (const ColumnDef& c : def.columns) types.push_back(c.type);
    return types;
}

TEST(ServerViews, EveryViewsOwnSelectGivesTheEmbeddedRowsAsTheServerRunsIt) {
    Catalog catalog;
    ASSERT_EQ(addModuleViews(catalog), "");
    ASSERT_EQ(addHostViews(catalog), "");
    std::map<std::string, const ViewDef*> selects;  // by retrieval text
    for (const std::string& name : catalog.names())
        if (const auto view = catalog.find(name); view->def.retrievalKind == RetrievalKind::Select)
            selects.emplace(view->def.retrieval, &view->def);
    std::set<std::string> byWindows;
    std::map<std::string, long> rowsOf;  // by view
    long statements = 0, rows = 0;
    for (std::uint64_t seed : std::vector<std::uint64_t>{3, 8, 17, kLargeSeeds + 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Books b(seed);
        std::vector<Ran> ran;
        std::deque<RecordingTransaction> recorders;
        b.started = [&](Session& s) { s.sqlca = &recorders.emplace_back(*s.sqlca, ran); };
        workThrough(b);
        for (const auto& [sql, def] : selects)
            if (!std::any_of(ran.begin(), ran.end(), [&](const Ran& r) { return r.sql == sql; }))
                ran.push_back({sql, typicalArgs(*def, b.model), columnTypes(*def)});
            else
                byWindows.insert(def->name);
        GbkText error;
        auto embedded = openSqliteReadOnly(b.path, error);
        ASSERT_TRUE(embedded) << utf8(error);
        test::TsqlEmulation server(test::tsqlScript("03_procedures.sql"));
        ASSERT_EQ(server.open(b.path), "");
        std::set<std::string> seen;
        for (const Ran& r : ran) {
            std::string key = r.sql;
            for (const NamedValue& a : r.args) key += "|" + a.name + "=" + shown(a.value);
            if (!seen.insert(key).second) continue;
            auto view = selects.find(r.sql);
            SCOPED_TRACE(view == selects.end() ? r.sql : view->second->name);
            std::vector<std::vector<Value>> here;
            auto cursor = embedded->select(r.sql, r.args, r.types);
            ASSERT_TRUE(cursor) << utf8(embedded->status().text);
            while (cursor->next()) {
                std::vector<Value> row;
                for (int i = 0; i < cursor->columnCount(); ++i) row.push_back(cursor->get(i));
                here.push_back(std::move(row));
            }
            ASSERT_TRUE(embedded->status().ok()) << utf8(embedded->status().text);
            std::vector<std::vector<Value>> there;
            ASSERT_EQ(server.select(r.sql, r.args, r.types, there), "");
            EXPECT_EQ(lines(there), lines(here));
            ++statements;
            rows += static_cast<long>(here.size());
            if (view != selects.end()) rowsOf[view->second->name] += static_cast<long>(here.size());
        }
    }
    for (const auto& [sql, def] : selects) EXPECT_GT(rowsOf[def->name], 0) << def->name << " compared no row";
    // The tour retrieves the views of the windows; those it never reaches are a gap to know of.
    std::string unreached;
    for (const auto& [sql, def] : selects)
        if (!byWindows.count(def->name)) unreached += " " + def->name;
    std::cout << "server views: " << selects.size() << " views, " << statements << " statements, " << rows
              << " rows; run by no window:" << unreached << "\n";
}

}  // namespace
}  // namespace acp::testing_module
