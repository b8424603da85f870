#pragma once
// Comparing a procedure's plan with its SQL stepped as written: a transaction that records the
// statements a plan runs, and rows described for a failure's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/db/procedures.h"
#include "host/runtime/text.h"
#include "host/runtime/transaction.h"
#include "tests/db/fixture.h"

namespace acp::test {

// Keeps the SQL of every SELECT a plan runs, so a test can tell which plan answered.
class Recorder : public Transaction {
  public:
    explicit Recorder(Transaction& inner) : inner_(inner) {}
    std::unique_ptr<Cursor> select(std::string_view sql, const Params& args,
                                   const std::vector<ValueType>& types) override {
        selects.emplace_back(sql);
        return inner_.select(sql, args, types);
    }
    std::unique_ptr<Cursor> call(std::string_view p, const Params& a,
                                 const std::vector<ValueType>& t) override {
        return inner_.call(p, a, t);
    }
    std::optional<Value> lookup(std::string_view sql, const Params& a, ValueType t) override {
        return inner_.lookup(sql, a, t);
    }
    const DbStatus& status() const override { return inner_.status(); }
    bool ran(std::string_view part) const {
        for (const auto& s : selects)
            if (s.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> selects;

  private:
    Transaction& inner_;
};

// The demo database of `scale`, written once per test program: scale 5 takes a few seconds.
inline const std::filesystem::path& demoDatabase(int scale) {
    static std::map<int, std::filesystem::path> made;
    auto it = made.find(scale);
    if (it == made.end()) {
        const auto path = tempDir() / ("demo" + std::to_string(scale) + ".sqlite");
        GbkText err;
        EXPECT_TRUE(writeDemoDatabase(path.string(), scale, err)) << utf8(err);
        it = made.emplace(scale, path).first;
    }
    return it->second;
}

inline std::string describe(const std::vector<Value>& row) {
    std::string out;
    for (const Value& v : row) {
        if (v.isNull())
            out += "null";
        else if (v.isText())
            out += utf8(v.text());
        else if (v.isDecimal())
            out += v.decimal().toString();
        else if (v.isLong())
            out += std::to_string(v.integer());
        else if (v.isDateTime())
            out += v.dateTime().iso();
        else
            out += std::to_string(v.number());
        out += "|";
    }
    return out;
}

inline void expectSameRows(const std::vector<std::vector<Value>>& planned,
                           const std::vector<std::vector<Value>>& stepped, const std::string& what) {
    ASSERT_EQ(planned.size(), stepped.size()) << what;
    for (std::size_t i = 0; i < planned.size(); ++i)
        if (planned[i] != stepped[i])
            FAIL() << what << ", row " << i + 1 << ":\n"
                   << describe(planned[i]) << "\n"
                   << describe(stepped[i]);
}

// A SELECT tagged for a plan of its own (planned_selects.h), answered by `plan`, by its SQL without
// the tag stepped as written and by the backend as tagged.
struct PlannedSelect {
    std::vector<std::vector<Value>> planned, stepped, answered;
    DbStatus plannedStatus, steppedStatus;
    bool summed = false;  // the plan read the books itself and did not leave them to the SQL
};

// `tagged` run by `plan`, which reads the books itself where it runs a statement holding `marker`.
template <class Plan>
PlannedSelect runPlannedSelect(Transaction& t, Plan plan, const std::string& tagged, std::string_view tag,
                               std::string_view marker, const Params& args,
                               const std::vector<ValueType>& types) {
    std::string sql = tagged;
    const std::size_t at = sql.find(tag);
    EXPECT_NE(at, std::string::npos) << "the statement carries its plan's tag";
    if (at != std::string::npos) sql.erase(at, tag.size());
    Recorder recorder(t);
    PlannedSelect r;
    r.planned = rows(plan(recorder, tagged, args, types));
    r.plannedStatus = t.status();
    r.summed = recorder.ran(marker) &&
               std::find(recorder.selects.begin(), recorder.selects.end(), sql) == recorder.selects.end();
    r.stepped = rows(t.select(sql, args, types));
    r.steppedStatus = t.status();
    r.answered = rows(t.select(tagged, args, types));
    return r;
}

inline void expectSame(const PlannedSelect& r, const std::string& what) {
    EXPECT_EQ(r.plannedStatus.ok(), r.steppedStatus.ok()) << what;
    EXPECT_EQ(utf8(r.plannedStatus.text), utf8(r.steppedStatus.text)) << what;
    expectSameRows(r.planned, r.stepped, what);
    expectSameRows(r.answered, r.stepped, what + ", as the backend answers it");
}

// The per-unit procedures' plans against their SQL.
inline const std::string kSupplier = "供应商"_gbk, kClass = "供应商分类"_gbk;

// A per-unit procedure's arguments (kind, codes, months, payable side), the codes open by default.
inline Params unitArgs(const std::string& kind, const std::string& rq1, const std::string& rq2,
                       const std::string& dm1 = "", const std::string& dm2 = kOpenCode) {
    return {{"as_dx1", kind}, {"as_dm1", dm1}, {"as_dm2", dm2},
            {"as_rq1", rq1},  {"as_rq2", rq2}, {"as_bs", "2"}};
}

// No balance range, as the report asks when its bounds are left empty: every unit.
inline Params balanceOpen(Params p) {
    return balanceArgs(std::move(p), Value(), Value());
}

// A per-unit procedure (pr_acr402_01 or pr_acr403_01) by its plan and by its SQL stepped as written.
struct Both {
    std::vector<std::vector<Value>> planned, stepped;
    DbStatus plannedStatus, steppedStatus;
    bool summed = false;  // the plan read the books itself and did not leave them to the SQL
};

inline Both runBoth(Transaction& t, const char* procedure, const Params& args) {
    const db::Procedure* proc = db::findProcedure(procedure);
    const auto& types = std::string(procedure) == "pr_acr402_01" ? k402Types : k403Types;
    Params bound;
    EXPECT_EQ(utf8(db::prepareArguments(*proc, args, bound)), "");
    Recorder recorder(t);
    Both b;
    b.planned = rows(proc->plan(recorder, *proc, bound, types));
    b.plannedStatus = t.status();
    const auto& sql = proc->sqlFor(bound);
    b.summed = recorder.ran("FROM acpb11c WHERE csfbs = :as_bs") &&
               std::find(recorder.selects.begin(), recorder.selects.end(), sql) == recorder.selects.end();
    b.stepped = rows(t.select(sql, bound, types));
    b.steppedStatus = t.status();
    return b;
}

inline void expectSame(const Both& b, const std::string& what) {
    EXPECT_EQ(b.plannedStatus.ok(), b.steppedStatus.ok()) << what;
    EXPECT_EQ(utf8(b.plannedStatus.text), utf8(b.steppedStatus.text)) << what;
    expectSameRows(b.planned, b.stepped, what);
}

}  // namespace acp::test
