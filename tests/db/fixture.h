#pragma once
// A small accounting database with hand-computed balances, built with SqliteWriter in a temp dir.
//
// Supplier 000001 (class 临时), months 2026-01..2026-02 (opening = everything before 2026-01):
//   YF0000000001 2025-12-10  credit 1000.00, settled 400.00 on 2026-01-05 (a voided 300.00 on
//                2026-01-06 does not count)                                  nye 600.00
//   YF0000000002 2026-01-15  credit 500.00, settled 500.00 on 2026-02-10 (voucher 77)  nye 0.00
//   YF0000000003 2026-02-20  credit 250.00, open                             nye 250.00
//   opening 1000.00; Jan debit 400 credit 500 -> 1100.00; Feb debit 500 credit 250 -> 850.00
// Supplier 000002 (class 普通): YF0000000004 2026-01-31 23:59:59 credit 80.00, voucher 12, open;
//   YF0000000005 2026-03-01 credit 40.00, brought forward (lqcbs 1), preparer AB01.
// Supplier 000003 (class 一级): no documents. Supplier 000004 (class 二级, outside 临时..一级):
//   YF0000000006 2026-01-20 credit 70.00, open;
//   YF0000000008 2026-01-25 credit 50.00, overpaid by 65.00 on 2026-02-15   nye -15.00
//   YF0000000007 2026-02-05 a credit note of -30.00, open                   nye -30.00
//   Jan debit 0 credit 120 -> 120.00; Feb debit 65 credit -30 -> 25.00.
// Receivable rows for 000001 (YS...) carry large amounts and must never show on the payable side.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/db/result_layouts.h"
#include "host/db/sqlite.h"
#include "host/runtime/text.h"

namespace acp::test {

// A fresh directory under the system's temp folder; all of them go when the test program ends.
inline std::filesystem::path tempDir() {
    struct Dirs {
        std::vector<std::filesystem::path> made;
        ~Dirs() {
            std::error_code ec;
            for (const auto& d : made) std::filesystem::remove_all(d, ec);
        }
    };
    static Dirs dirs;
    auto dir = std::filesystem::temp_directory_path() /
               ("acp_db_" + std::to_string(::getpid()) + "_" + std::to_string(dirs.made.size() + 1));
    std::filesystem::create_directories(dir);
    dirs.made.push_back(dir);
    return dir;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline Value date(int y, int m, int d, int hh = 0, int mi = 0) {
    return DateTime{y, m, d, hh, mi, 0};
}
inline Value cents(long long c) {
    return Decimal(c, 2);
}

inline void exec(SqliteWriter& w, const std::string& sql, const Params& p = {}) {
    ASSERT_TRUE(w.exec(sql, p)) << utf8(w.error()) << "\n" << sql;
}

inline void doc(SqliteWriter& w, int id, const std::string& number, Value day, const std::string& supplier,
                long long amount, long long balance, long long voucher = 0, const std::string& side = "2",
                int lqcbs = 0, const std::string& preparer = "1001") {
    exec(w,
         "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, czymc, ckmdm, nje, nye, czdr, cshr, npzid, csfbs, "
         "lqcbs, "
         "cdydjbh, cdydjlx) VALUES (:id, :h, :r, :w, :z, '212101', :je, :ye, :zd, '1009', :pz, :bs, :lq, "
         ":yb, 'FP')",
         {{"id", id},
          {"h", number},
          {"r", day},
          {"w", supplier},
          {"z", "采购原材料"_gbk},
          {"je", cents(amount)},
          {"ye", cents(balance)},
          {"zd", preparer},
          {"pz", voucher},
          {"bs", side},
          {"lq", lqcbs},
          {"yb", "FP" + number.substr(2)}});
}

inline void settle(SqliteWriter& w, const std::string& number, Value day, long long debit,
                   long long voucher = 0, const std::string& status = "0", const std::string& side = "2") {
    exec(
        w,
        "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, npzid, djzrq, cdydjbh, cdydjlx, czymc, njfje, ndfje) "
        "VALUES (:lb, :h, :bs, :zc, :pz, :r, 'FK1', 'FK', :z, :jf, 0)",
        {{"lb", side == "2" ? "PO" : "RO"},
         {"h", number},
         {"bs", side},
         {"zc", status},
         {"pz", voucher},
         {"r", day},
         {"z", "支付货款"_gbk},
         {"jf", cents(debit)}});
}

inline std::filesystem::path buildFixture() {
    auto path = tempDir() / "fixture.sqlite";
    GbkText err;
    auto w = SqliteWriter::create(path.string(), err);
    EXPECT_TRUE(w) << utf8(err);
    if (!w) return path;
    EXPECT_TRUE(w->begin());
    for (auto [code, name] :
         {std::pair{"临时", "零星"}, {"普通", "常规"}, {"一级", "核心"}, {"二级", "其他"}})
        exec(*w, "INSERT INTO acr_gyslx VALUES (:c, :n)", {{"c", gbk(code)}, {"n", gbk(name)}});
    for (auto [code, name, cls] : {std::tuple{"000001", "上海华信电子有限公司", "临时"},
                                   {"000002", "北京恒达机械有限公司", "普通"},
                                   {"000003", "广州宏远化工有限公司", "一级"},
                                   {"000004", "深圳金桥五金有限公司", "二级"}})
        exec(*w, "INSERT INTO sysc12 VALUES (:d, :m, :l)", {{"d", code}, {"m", gbk(name)}, {"l", gbk(cls)}});
    for (auto [code, name, cat] :
         {std::tuple{"1001", "王建国", "11"}, {"AB01", "李红", "11"}, {"1009", "张伟", "12"}}) {
        exec(*w, "INSERT INTO bm_gr VALUES (:d, :m, :l)", {{"d", code}, {"m", gbk(name)}, {"l", cat}});
        exec(*w, "INSERT INTO sys_czy VALUES (:d, :m)", {{"d", code}, {"m", gbk(name)}});
    }
    exec(*w, "INSERT INTO gl_km VALUES ('212101', :m)", {{"m", "应付账款-材料款"_gbk}});
    exec(*w, "INSERT INTO gl_pz VALUES (12, :r, :g, 3, '1001')",
         {{"r", date(2026, 2, 1)}, {"g", "转账"_gbk}});
    exec(*w, "INSERT INTO gl_pz VALUES (77, :r, :g, 5, '1001')",
         {{"r", date(2026, 2, 10)}, {"g", "付款"_gbk}});
    exec(*w, "INSERT INTO acr_kjqj VALUES ('2', :s, :e)",
         {{"s", date(2026, 1, 1)}, {"e", date(2026, 12, 31)}});

    doc(*w, 1, "YF0000000001", date(2025, 12, 10, 9, 0), "000001", 100000, 60000);
    settle(*w, "YF0000000001", date(2026, 1, 5), 40000);
    settle(*w, "YF0000000001", date(2026, 1, 6), 30000, 0, "1");
    doc(*w, 2, "YF0000000002", date(2026, 1, 15, 10, 30), "000001", 50000, 0);
    settle(*w, "YF0000000002", date(2026, 2, 10), 50000, 77);
    doc(*w, 3, "YF0000000003", date(2026, 2, 20, 16, 0), "000001", 25000, 25000);
    doc(*w, 4, "YF0000000004", DateTime{2026, 1, 31, 23, 59, 59}, "000002", 8000, 8000, 12);
    doc(*w, 5, "YF0000000005", date(2026, 3, 1), "000002", 4000, 4000, 0, "2", 1, "AB01");
    doc(*w, 6, "YF0000000006", date(2026, 1, 20), "000004", 7000, 7000);
    doc(*w, 9, "YF0000000007", date(2026, 2, 5), "000004", -3000, -3000);
    doc(*w, 10, "YF0000000008", date(2026, 1, 25), "000004", 5000, -1500);
    settle(*w, "YF0000000008", date(2026, 2, 15), 6500);
    doc(*w, 7, "YS0000000001", date(2026, 1, 10), "000001", 999900, 999900, 0, "1");
    doc(*w, 8, "YF0000000001", date(2026, 1, 11), "000001", 888800, 0, 0, "1");  // same number, other side
    settle(*w, "YF0000000001", date(2026, 1, 12), 888800, 0, "0", "1");
    EXPECT_TRUE(w->commit()) << utf8(w->error());
    return path;
}

inline std::unique_ptr<Transaction> openFixture(const std::filesystem::path& path) {
    GbkText err;
    auto t = openSqliteReadOnly(path.string(), err);
    EXPECT_TRUE(t) << utf8(err);
    return t;
}

// A test on a fresh fixture database, opened read-only.
class OnFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = buildFixture();
        t_ = openFixture(path_);
        ASSERT_TRUE(t_);
    }
    std::filesystem::path path_;
    std::unique_ptr<Transaction> t_;
};

// Every row of a cursor as values.
// Runs `sql` (one statement or several) on the database file at `path` through the bare C API: a
// test's own change to a fixture.
inline void runSql(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

inline std::vector<std::vector<Value>> rows(std::unique_ptr<Cursor> c) {
    std::vector<std::vector<Value>> out;
    if (!c) return out;
    while (c->next()) {
        std::vector<Value> r;
        for (int i = 0; i < c->columnCount(); ++i) r.push_back(c->get(i));
        out.push_back(std::move(r));
    }
    return out;
}

// The result columns of the four procedures, as their data views declare them.
inline const std::vector<ValueType> k401Types = db::resultTypes(db::kAcr401Result);
inline const std::vector<ValueType> k402Types = db::resultTypes(db::kAcr402Result);
inline const std::vector<ValueType> k403Types = db::resultTypes(db::kAcr403Result);
inline const std::vector<ValueType> k404Types = db::resultTypes(db::kAcr404Result);

// Per-unit arguments (kind, codes, months, side) as the balance report's, with its balance range.
inline Params balanceArgs(Params p, Value ye1, Value ye2) {
    Params out(p.begin(), p.end() - 1);
    out.push_back({"as_ye1", std::move(ye1)});
    out.push_back({"as_ye2", std::move(ye2)});
    out.push_back(p.back());
    return out;
}

// The open upper end of a code range (0xFE 0xA0, 14 times).
inline const std::string kOpenCode = repeat("\xFE\xA0", 14);

inline const std::string kOpenNumber = repeat("\xFE\xA0", 13);

// The arguments of an inquiry with every box left empty, as the window passes them.
inline Params open401() {
    return {{"as_khdm1", ""},
            {"as_khdm2", kOpenCode},
            {"as_djdm1", ""},
            {"as_djdm2", kOpenNumber},
            {"as_djje1", 0.0},
            {"as_djje2", -1.0},
            {"as_djye1", 0.0},
            {"as_djye2", -1.0},
            {"as_djrq1", "1900/01/01"},
            {"as_djrq2", "2079/06/06"},
            {"as_zdr", "%"},
            {"as_yzd", 0},
            {"as_sfbs", "2"}};
}

inline Params with(Params p, const Params& changes) {
    for (const auto& c : changes)
        for (auto& x : p)
            if (x.name == c.name) x.value = c.value;
    return p;
}

inline std::string text(const Value& v) {
    return v.isText() ? v.text() : std::string("<not text>");
}
inline std::string amount(const Value& v) {
    return v.isDecimal() ? v.decimal().toString() : "<not decimal>";
}

}  // namespace acp::test
