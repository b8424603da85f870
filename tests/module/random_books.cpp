#include "tests/module/random_books.h"

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "host/db/sqlite.h"
#include "host/runtime/text.h"

namespace acp::testing_module {
namespace {

class Dice {
  public:
    explicit Dice(std::uint64_t seed) : rng_(seed) {}
    // From lo to hi, both included.
    long between(long lo, long hi) {
        return lo + static_cast<long>(rng_() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(between(0, static_cast<long>(items.size()) - 1))];
    }

  private:
    std::mt19937_64 rng_;
};

// 2024-01-01 is day 0 of the books; three years of days.
std::string dateOfDay(long day, const char* time) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 2024;
    for (;;) {
        const long days = year % 4 == 0 ? 366 : 365;
        if (day < days) break;
        day -= days;
        ++year;
    }
    int month = 0;
    for (;; ++month) {
        const long length = lengths[month] + (month == 1 && year % 4 == 0);
        if (day < length) break;
        day -= length;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02ld %s", year, month + 1, day + 1, time);
    return text;
}
constexpr long kDays = 366 + 365 + 365;

// The day of the first of each month in the books, to put settlements on a month's first second.
long firstOfMonth(Dice& dice) {
    long day = 0;
    for (int months = static_cast<int>(dice.between(0, 35)); months > 0; --months) {
        while (dateOfDay(++day, "").substr(8, 2) != "01") {
        }
    }
    return day;
}

class Books {
  public:
    Books(const std::string& path, std::uint64_t seed)
        : dice_(seed), ledger_(seed * 7919 + 13), scale_(seed > kLargeSeeds ? 100'000'000'000 : 1) {
        GbkText error;
        writer_ = SqliteWriter::create(path, error);
        if (!writer_) throw std::runtime_error(utf8(error).str());
    }

    void write() {
        if (!writer_->begin()) throw std::runtime_error(utf8(writer_->error()).str());
        rows();
        if (!writer_->commit()) throw std::runtime_error(utf8(writer_->error()).str());
    }

  private:
    void rows() {
        exec(
            "INSERT INTO acr_kjqj (cbs, dqsrq, djzrq) VALUES ('2', '2026-01-01 00:00:00', '2026-12-31 "
            "00:00:00')");
        // A class below the default range (ASCII sorts below every GBK character), three inside
        // (临时 < 外协 < 一级 in GBK order) and one above it.
        const std::vector<std::pair<const char*, const char*>> classes = {
            {"A1", "进口"}, {"临时", "零星"}, {"外协", "加工"}, {"一级", "核心"}, {"专用", "专项"}};
        for (auto [code, description] : classes)
            exec("INSERT INTO acr_gyslx (cgyslx, cgyslxsm) VALUES (:c, :d)",
                 {{"c", gbk(code)}, {"d", gbk(description)}});
        const std::vector<std::string> kinds = {"A1",        gbk("临时"), gbk("外协"), gbk("一级"),
                                                gbk("专用"), "",          "ZZ"};
        const char* names[] = {"华北钢材公司", "江南纸业", "东方电子", "西部建材",
                               "南方化工",     "北方机械", "中原物流", "海滨食品"};
        const int suppliers = static_cast<int>(dice_.between(5, 8));
        for (int i = 1; i <= suppliers; ++i) {
            codes_.push_back("S0" + std::to_string(i));
            exec("INSERT INTO sysc12 (cgysdm, cgysmc, cgyslx) VALUES (:c, :n, :l)",
                 {{"c", codes_.back()}, {"n", gbk(names[i - 1])}, {"l", dice_.pick(kinds)}});
        }
        codes_.push_back("S99");  // documents of a code that is no supplier
        exec("INSERT INTO gl_pz (npzid, dpzrq, cpzzdm, npzh) VALUES (1, '2025-01-01 00:00:00', 'X', 1)");
        exec("INSERT INTO gl_pz (npzid, dpzrq, cpzzdm, npzh) VALUES (2, '2026-01-01 00:00:00', 'X', 2)");
        // Two payable accounts and the bank; 212199 and "" are in no chart.
        for (const char* account : {"2121", "212101", "1002"})
            exec("INSERT INTO gl_km (ckmdm, ckmmc) VALUES (:k, '')", {{"k", std::string(account)}});
        const long count = dice_.between(60, 110);
        for (long id = 1; id <= count; ++id) document(id);
        // Receivable documents, one of them with a payable settlement; settlements of no document.
        exec(
            "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) "
            "VALUES (:id, 'R01', '2025-05-05 00:00:00', 'K01', 50000, 50000, '1')",
            {{"id", count + 1}});
        settlement("R01", dateOfDay(dice_.between(0, kDays - 1), "12:00:00"), dice_.between(1, 9999), 0, "0");
        for (int i = dice_.between(0, 3); i > 0; --i)
            settlement("X" + std::to_string(i), dateOfDay(dice_.between(0, kDays - 1), "00:00:00"),
                       dice_.between(1, 9999), 0, "0");
        // The receivable side shares numbers with the payable one, and counts nowhere here: a receivable
        // document of the first payable number entered before it, and a receivable settlement of it.
        exec(
            "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) "
            "VALUES (0, 'P1001', '2024-01-02 00:00:00', 'K02', 70000, 70000, '1')");
        settlement("P1001", dateOfDay(dice_.between(0, kDays - 1), "00:00:00"), dice_.between(1, 9999), 0,
                   "0", "1");
        // An invoice and the credit note that takes it back on one day: movement that sums to nothing.
        const std::string supplier = codes_[static_cast<std::size_t>(dice_.between(0, suppliers - 1))];
        const std::string day = dateOfDay(dice_.between(0, kDays - 1), "00:00:00");
        const long amount = scaled(dice_.between(1, 100000));
        for (long sign : {1L, -1L})
            exec(
                "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) VALUES (:id, :n, :d, :s, :a, "
                ":a, '2')",
                {{"id", count + (sign > 0 ? 2 : 3)},
                 {"n", "Z" + std::to_string(count + (sign > 0 ? 2 : 3))},
                 {"d", day},
                 {"s", supplier},
                 {"a", sign * amount}});
        ledger();
    }

    // The general ledger: the vouchers posted for documents and settlements (most to the cent, some
    // off by a little, some dated after what they post), lines of the shared vouchers 1 and 2, a
    // voucher of control lines that no document carries and one that posts nothing to them.
    void ledger() {
        for (long voucher : {1L, 2L})
            for (int n = static_cast<int>(ledger_.between(0, 3)); n > 0; --n)
                post(voucher, ledger_.chance(50) ? ledgerAmount(90000) : 0);
        postings_.push_back({900, dateOfDay(ledger_.between(0, kDays - 1), "00:00:00"), {}});
        for (int n = static_cast<int>(ledger_.between(1, 3)); n > 0; --n)
            post(900, ledgerAmount(90000) - ledgerAmount(20000));
        postings_.push_back({901,
                             dateOfDay(ledger_.between(0, kDays - 1), "00:00:00"),
                             {{"1002", 0, ledgerAmount(5000)}, {"5001", 0, 0}}});
        for (const Posting& p : postings_) {
            if (p.date.empty()) continue;
            exec("INSERT INTO gl_pz (npzid, dpzrq, cpzzdm, npzh) VALUES (:v, :d, 'X', :v)",
                 {{"v", p.voucher}, {"d", p.date}});
        }
        for (const Posting& p : postings_) {
            long n = 0;
            for (const auto& [account, debit, credit] : p.lines)
                exec("INSERT INTO gl_pzmx (npzid, nxh, ckmdm, njfje, ndfje) VALUES (:v, :n, :k, :j, :f)",
                     {{"v", p.voucher}, {"n", ++n}, {"k", account}, {"j", debit}, {"f", credit}});
        }
    }

    // An amount of hundredths up to `hundredths` in the seed's scale, drawn from the ledger's dice.
    long ledgerAmount(long hundredths) {
        return ledger_.between(1, hundredths) * scale_ + ledger_.between(0, scale_ - 1);
    }

    // A voucher of its own for a document or settlement (`amount` what it adds to the payables),
    // dated from two days before `day` to forty days after it; 0 when the books leave it without one.
    long ownVoucher(long voucher, long day, long amount) {
        if (!ledger_.chance(30)) return 0;
        const long posted = std::max(0L, std::min(kDays - 1, day + ledger_.between(-2, 40)));
        postings_.push_back({voucher, dateOfDay(posted, "00:00:00"), {}});
        post(voucher, ledger_.chance(15) ? amount + ledger_.between(-500, 500) : amount);
        return voucher;
    }

    // Lines of `voucher` adding `amount` to the payables on a control account (or, now and then,
    // posting it elsewhere), against an expense or the bank.
    void post(long voucher, long amount) {
        Posting* p = nullptr;
        for (Posting& q : postings_)
            if (q.voucher == voucher) p = &q;
        if (!p) p = &postings_.emplace_back(Posting{voucher, {}, {}});
        const std::vector<std::string> accounts = {"212101", "2121", "212199", "1002"};
        const std::string account = ledger_.chance(85) ? accounts[0] : ledger_.pick(accounts);
        const long debit = amount < 0 ? -amount : 0, credit = amount > 0 ? amount : 0;
        p->lines.push_back({account, debit, credit});
        p->lines.push_back({"5001", credit, debit});
    }

    // An amount of hundredths in the seed's scale, with digits down to the cent.
    long scaled(long hundredths) { return hundredths * scale_ + dice_.between(0, scale_ - 1); }

    void exec(const std::string& sql, const Params& params = {}) {
        if (!writer_->exec(sql, params)) throw std::runtime_error(sql + ": " + utf8(writer_->error()).str());
    }

    void settlement(const std::string& number, const std::string& date, long debit, long credit,
                    const char* status, const char* side = "2", long voucher = 0) {
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje, npzid) "
            "VALUES (:l, :n, :b, :z, :d, :j, :f, :v)",
            {{"l", std::string(*side == '2' ? "PO" : "RO")},
             {"n", number},
             {"b", std::string(side)},
             {"z", std::string(status)},
             {"d", date},
             {"j", debit},
             {"f", credit},
             {"v", voucher}});
    }

    void document(long id) {
        const std::string supplier = dice_.chance(8) ? codes_.back() : dice_.pick(codes_);
        // Duplicate numbers: one more document under a number already used, mostly by another supplier.
        std::string number = "P" + std::to_string(1000 + id);
        if (!numbers_.empty() && dice_.chance(6)) number = dice_.pick(numbers_);
        numbers_.push_back(number);
        const long day = dice_.between(0, kDays - 1);
        const std::string date = dateOfDay(day, dice_.chance(15) ? "23:59:59" : "00:00:00");
        long amount = scaled(dice_.between(1, 500000));
        if (dice_.chance(12)) amount = -scaled(dice_.between(1, 50000));  // a credit note
        long open = amount;
        for (int n = static_cast<int>(dice_.between(0, 3)); n > 0; --n) {
            // Mostly after the document, sometimes before it (an advance), far before or after.
            long when = day + dice_.between(-60, 400);
            if (dice_.chance(10)) when = firstOfMonth(dice_);
            when = std::max(0L, std::min(kDays - 1, when));
            const char* time = dice_.chance(25) ? "23:59:59" : "00:00:00";
            const bool cancelled = dice_.chance(12);
            long debit = amount > 0 ? dice_.between(1, amount) : 0, credit = 0;
            if (dice_.chance(10)) debit = amount + scaled(dice_.between(1, 10000));  // overpaid
            if (dice_.chance(10)) std::swap(debit, credit);                          // a credit back
            if (open > 0 && ledger_.chance(10)) debit = open, credit = 0;            // paid in full
            long voucher = dice_.chance(80) ? 0 : dice_.between(1, 3);  // voucher 3 does not exist
            if (const long own = ownVoucher(1000 + ++settlements_, when, credit - debit)) voucher = own;
            settlement(number, dateOfDay(when, time), debit, credit, cancelled ? "1" : "0", "2", voucher);
            if (!cancelled) open += credit - debit;
        }
        // A stored balance that disagrees with the settlements, either way.
        if (dice_.chance(8)) open += dice_.chance(50) ? dice_.between(1, 5000) : -dice_.between(1, 5000);
        long voucher = dice_.chance(60) ? 0 : dice_.between(1, 3);  // voucher 3 does not exist
        if (const long own = ownVoucher(100 + id, day, amount)) voucher = own;
        const std::vector<std::string> accounts = {"212101", "2121", "212199", "1002", ""};
        const std::string account = dice_.chance(85) ? accounts[0] : dice_.pick(accounts);
        exec(
            "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, npzid, lqcbs, csfbs, ckmdm) "
            "VALUES (:id, :n, :d, :s, :a, :o, :v, :q, '2', :k)",
            {{"q", dice_.chance(5) ? 1 : 0},  // brought forward as an opening balance
             {"id", id},
             {"n", number},
             {"d", date},
             {"s", supplier},
             {"a", amount},
             {"o", open},
             {"v", voucher},
             {"k", account}});
    }

    struct Posting {
        long voucher;
        std::string date;                                        // "": a voucher of gl_pz written elsewhere
        std::vector<std::tuple<std::string, long, long>> lines;  // account, debit, credit
    };

    Dice dice_;
    Dice ledger_;  // the ledger's own, so the rest of the books stay as each seed always wrote them
    const long scale_;
    std::vector<Posting> postings_;
    long settlements_ = 0;  // amounts in hundredths are multiplied by it
    std::unique_ptr<SqliteWriter> writer_;
    std::vector<std::string> codes_;
    std::vector<std::string> numbers_;
};

}  // namespace

void writeRandomBooks(const std::string& path, std::uint64_t seed) {
    Books books(path, seed);
    books.write();
}

}  // namespace acp::testing_module
