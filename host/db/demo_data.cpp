// The deterministic demo database: suppliers with Chinese company names, supplier classes,
// preparers, accounts, vouchers, two accounting years of payable documents in every state with
// their settlement records, and receivable rows that the payable side must never show.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include <unistd.h>
#include <vector>

#include "host/db/demo_faults.h"
#include "host/db/schema.h"
#include "host/db/sqlite.h"
#include "host/db/sqlite_writer.h"
#include "host/runtime/calendar.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

// splitmix64: fixed output on every platform (the standard distributions are not).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    // The state moves by one fixed step a call, so a number depends only on the seed and on how
    // many were drawn before it: adding, dropping or moving a draw changes the data that comes
    // after it.
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. `n` must be above zero, as it is the divisor of the remainder.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Takes one draw whatever the percentage, so changing a percentage does not by itself shift
    // the sequence.
    bool chance(int percent) { return below(100) < percent; }

  private:
    std::uint64_t s_;
};

std::vector<std::string> gbkList(std::initializer_list<const char*> utf8) {
    std::vector<std::string> out;
    for (const char* s : utf8) out.push_back(gbk(s));
    return out;
}

// Pads with zeros on the left and never cuts: 7 at width 6 gives 000007, 12345 at width 4 stays
// 12345. Meant for values from zero up, since the zeros would go before a minus sign.
std::string digits(long long v, int width) {
    std::string s = std::to_string(v);
    return s.size() >= static_cast<std::size_t>(width) ? s : std::string(width - s.size(), '0') + s;
}

// Days since 1970-01-01 and back.
constexpr DateTime kUnixEpoch{1970, 1, 1};
long long daysFromCivil(int y, int m, int d) {
    return daysBetween(kUnixEpoch, DateTime{y, m, d});
}
// The time is set after the day arithmetic, so `z` counts whole days and the hour and minute
// cannot move the date.
DateTime civilFromDays(long long z, int hour = 0, int minute = 0) {
    DateTime t = addDays(kUnixEpoch, static_cast<int>(z));
    t.hour = hour;
    t.minute = minute;
    return t;
}

struct Person {
    std::string code, name, category;
};

// Writes the demo rows through one BulkWriter. masters() fills the supplier count and the staff
// lists that documents() draws from; documents() decides each document together with its vouchers
// and settlements, keeps it in memory and inserts all documents sorted at the end. The seed is
// fixed, so the same scale gives the same draws.
class DemoWriter {
  public:
    DemoWriter(db::BulkWriter& w, int scale, const std::function<void(int)>& progress, bool faults)
        : w_(w), scale_(scale), progress_(progress), faults_(faults), rng_(20260101) {}

    // The faults come last, so the rest is the same with them or without.
    bool run() {
        // The chain stops at the first step that fails, so a failed step is not committed.
        // masters() must precede documents(), and the faults need the finished documents to pick
        // from. The schema stamp is written last, so a database that carries it has been through
        // every step before.
        return w_.begin() && masters() && documents() && (!faults_ || db::plantDemoFaults(w_)) &&
               w_.commit() && w_.finish() &&
               w_.exec("PRAGMA user_version = " + std::to_string(db::schemaStamp()), {});
    }

  private:
    bool masters() {
        const auto classes = gbkList({"临时", "普通", "签约", "省内", "特约", "外协", "一级"});
        const auto classNames = gbkList({"零星", "常规", "协议", "本省", "特许", "加工", "核心"});
        // Codes and descriptions are paired by position, so both lists must keep the same length.
        for (std::size_t i = 0; i < classes.size(); ++i) {
            if (!w_.exec("INSERT INTO acr_gyslx (cgyslx, cgyslxsm) VALUES (:c, :n)",
                         {{"c", classes[i]}, {"n", classNames[i]}}))
                return false;
        }
        const auto cities =
            gbkList({"上海", "北京", "广州", "深圳", "天津", "杭州", "南京", "武汉", "成都", "重庆",
                     "苏州", "无锡", "宁波", "青岛", "济南", "郑州", "长沙", "合肥", "福州", "厦门"});
        const auto cores =
            gbkList({"华信", "恒达", "宏远",   "金桥", "振华", "永兴", "鑫源", "东方", "中联", "天成",
                     "瑞丰", "长城", "新世纪", "博远", "广德", "嘉禾", "海通", "盛世", "利民", "光明",
                     "泰和", "万通", "正大",   "福瑞", "安泰", "同创", "宇通", "联合", "德胜", "康达"});
        const auto trades = gbkList({"电子", "机械", "化工", "塑胶", "五金", "钢铁", "纺织", "包装", "建材",
                                     "物流", "汽车配件", "精密仪器", "印刷", "电气", "食品"});
        const auto suffixes = gbkList({"有限公司", "股份有限公司", "制造有限公司", "贸易有限公司"});
        // Must be set before documents() runs, which draws supplier positions below it. Scale 1
        // gives 200.
        suppliers_ = 200 * scale_;
        for (int i = 0; i < suppliers_; ++i) {
            // Mixed radix over the word lists, so names stay distinct up to their product.
            int k = i;
            std::string name = cities[k % cities.size()];
            k /= static_cast<int>(cities.size());
            // Adding `i` to the remaining quotient changes the later words from one supplier to
            // the next. For i = 20: city 0, then k = 1 and core (1 + 20) % 30 = 21, then k = 0,
            // trade 20 / 7 = 2 and suffix (20 / 3) % 4 = 2.
            std::string core = cores[(k + i) % cores.size()];
            k /= static_cast<int>(cores.size());
            name += core + trades[(k + i / 7) % trades.size()];
            k /= static_cast<int>(trades.size());
            name += suffixes[(k + i / 3) % suffixes.size()];
            // The word lists give 20 * 30 * 15 * 4 = 36000 combinations, so the position is
            // appended only from a scale of 181 on.
            if (i >= static_cast<int>(cities.size() * cores.size() * trades.size() * suffixes.size()))
                name += digits(i, 1);
            const std::string& cls = classes[rng_.below(static_cast<int>(classes.size()))];
            // Codes count from 1 in six digits. documents() builds the same text from a supplier's
            // position, and the planted faults name 000007, 000011 and 000012, which exist from
            // scale 1 on.
            if (!w_.exec("INSERT INTO sysc12 (cgysdm, cgysmc, cgyslx) VALUES (:d, :m, :l)",
                         {{"d", digits(i + 1, 6)}, {"m", name}, {"l", cls}}))
                return false;
        }
        const auto names =
            gbkList({"王建国", "李红", "张伟", "刘洋", "陈静", "杨帆", "赵敏", "黄磊", "周婷", "吴强",
                     "徐丽",   "孙涛", "马超", "朱琳", "胡军", "郭芳", "何平", "高峰", "林燕", "罗斌"});
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Codes run from 1001 to 1020. The first eight people are of category 11 and become
            // the preparers; the other twelve, of 12 and 21, become the reviewers. Neither list
            // may end up empty, because documents() draws a position in each.
            Person p{digits(1001 + static_cast<long long>(i), 4), names[i],
                     i < 8 ? "11" : (i < 14 ? "12" : "21")};
            if (!w_.exec("INSERT INTO bm_gr (cgrdm, cgrmc, cgrlbdm) VALUES (:d, :m, :l)",
                         {{"d", p.code}, {"m", p.name}, {"l", p.category}}) ||
                !w_.exec("INSERT INTO sys_czy (czdr, cczymc) VALUES (:d, :m)",
                         {{"d", p.code}, {"m", p.name}}))
                return false;
            (p.category == "11" ? preparers_ : reviewers_).push_back(p.code);
        }
        // Every account that documents() and its vouchers post to has to be listed here, or the
        // sound data would refer to an account outside the chart. The planted account 212199 must
        // stay out of it.
        const std::vector<std::pair<const char*, const char*>> accounts{
            {"2121", "应付账款"},          {"212101", "应付账款-材料款"}, {"212102", "应付账款-设备款"},
            {"212103", "应付账款-劳务费"}, {"212104", "应付账款-运输费"}, {"1131", "应收账款"},
            {"113101", "应收账款-货款"},   {"1002", "银行存款"},          {"1211", "原材料"},
            {"6001", "主营业务收入"}};
        for (const auto& [code, name] : accounts) {
            if (!w_.exec("INSERT INTO gl_km (ckmdm, ckmmc) VALUES (:d, :m)", {{"d", code}, {"m", gbk(name)}}))
                return false;
        }
        // Side 1 is the receivable one and side 2 the payable one, as in csfbs; both get the whole
        // of 2026 as their period.
        for (const char* side : {"1", "2"}) {
            if (!w_.exec("INSERT INTO acr_kjqj (cbs, dqsrq, djzrq) VALUES (:b, :s, :e)",
                         {{"b", side}, {"s", DateTime{2026, 1, 1}}, {"e", DateTime{2026, 12, 31}}}))
                return false;
        }
        return true;
    }

    // A voucher with two lines; returns its id (0 on error).
    long long voucher(const DateTime& date, const std::string& group, const std::string& summary,
                      const std::string& debitAccount, const std::string& creditAccount, long long cents,
                      const std::string& preparer) {
        // Ids run upwards from 1, which leaves 0 free to mean both "no voucher" in a row and
        // "failed" as this method's result.
        const long long id = ++voucherId_;
        // Numbers restart at 1 for each group and month, the key being the group followed by, say,
        // 202603. They follow the order of creation, not of date, since a settlement's voucher is
        // made before that of the next document.
        int& number = voucherNumbers_[group + digits(date.year * 100 + date.month, 6)];
        ++number;
        if (!w_.exec("INSERT INTO gl_pz (npzid, dpzrq, cpzzdm, npzh, czdr) VALUES (:i, :r, :g, :h, :z)",
                     {{"i", id}, {"r", date}, {"g", group}, {"h", number}, {"z", preparer}}))
            return 0;
        const char* line =
            "INSERT INTO gl_pzmx (npzid, nxh, czymc, ckmdm, njfje, ndfje) VALUES (:i, :x, :m, :k, :j, :d)";
        // Named, not temporaries: GCC 12 reports the temporaries' values as maybe uninitialised.
        const Params debit{{"i", id}, {"x", 1}, {"m", summary}, {"k", debitAccount}, {"j", cents}, {"d", 0}};
        // Both lines carry the same amount, so each voucher balances. A negative amount stays on
        // its side as a negative entry instead of changing sides.
        const Params credit{{"i", id}, {"x", 2},    {"m", summary}, {"k", creditAccount},
                            {"j", 0},  {"d", cents}};
        if (!w_.exec(line, debit) || !w_.exec(line, credit)) return 0;
        return id;
    }

    // A document waiting to be sorted and inserted. Texts are kept as positions in the word and
    // staff lists, which must therefore stay short enough for eight bits. `index` is the id less
    // one, `day` counts from 1970-01-01, amounts are in hundredths and voucher 0 means none.
    struct Doc {
        std::int32_t index, supplier, day;
        std::int8_t hour, minute;
        bool receivable, brought, creditNote;
        std::int8_t preparer, reviewer, summary, account;
        long long cents, balance, voucher;
    };

    // A settlement record of the document `cdjh`: a payment (a receipt) of `debit` hundredths.
    bool settlement(const std::string& cdjh, bool receivable, bool voided, long long voucherId,
                    const DateTime& date, const std::string& source, long long debit) {
        // The side is written twice, as RO or PO and as 1 or 2, and both come from `receivable` so
        // that they agree. The amount goes into njfje on either side, and ndfje stays 0.
        return w_.exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, npzid, djzrq, cdydjbh, cdydjlx, czymc, "
            "njfje, ndfje) VALUES (:lb, :h, :bs, :zc, :pz, :r, :yb, :yl, :z, :jf, 0)",
            {{"lb", receivable ? "RO" : "PO"},
             {"h", cdjh},
             {"bs", receivable ? "1" : "2"},
             {"zc", voided ? "1" : "0"},
             {"pz", voucherId},
             {"r", date},
             {"yb", source},
             {"yl", receivable ? "SK" : "FK"},
             {"z", voided ? voidSummary_ : (receivable ? recSummary_ : paySummary_)},
             {"jf", debit}});
    }

    // Index 0 of a payable in 2026 gives YF20260000001. The index does not restart with the year,
    // so it alone keeps numbers distinct. Settlements refer to a document by this text, so it must
    // be built from the same year and index wherever it is needed.
    static std::string documentNumber(bool receivable, int year, long long index) {
        return std::string(receivable ? "YS" : "YF") + digits(year, 4) + digits(index + 1, 7);
    }

    // Every tenth supplier, from the first on, gets a credit note in the current year, still open,
    // and an invoice paid beyond its amount (in the current year or the one before): documents of
    // negative amount and of negative balance that every inquiry meets.
    bool negativeDocuments(std::vector<Doc>& docs, long long& settleSerial) {
        // Positions continue after the ordinary documents, two for each chosen supplier: the
        // credit note takes `i` and the invoice i + 1. At scale 1 the first pair has 20000 and
        // 20001, so ids 20001 and 20002.
        long long i = static_cast<long long>(docs.size());
        for (int supplier = 0; supplier < suppliers_; supplier += 10, i += 2) {
            const int preparerAt = rng_.below(static_cast<int>(preparers_.size()));
            const int reviewerAt = rng_.below(static_cast<int>(reviewers_.size()));
            const int accountAt = rng_.below(static_cast<int>(payableAccounts_.size()));
            const std::string& preparer = preparers_[static_cast<std::size_t>(preparerAt)];
            const std::string& account = payableAccounts_[static_cast<std::size_t>(accountAt)];
            // The latest day is 299 days after February 1st, 2026-11-27, still inside the current
            // year.
            const long long creditDay = daysFromCivil(2026, 2, 1) + rng_.below(300);
            const int hour = 8 + rng_.below(10), minute = rng_.below(60);
            const DateTime creditDate = civilFromDays(creditDay, hour, minute);
            // Between -50.00 and -5049.99. The remainder is made signed before the minus applies,
            // as negating the unsigned number would wrap.
            const long long credit = -(5000 + static_cast<long long>(rng_.next() % 500000));
            long long creditVoucher = 0;
            // The accounts are those of a purchase and the negative amount turns it back. A zero
            // id here means the insert failed, since the voucher was asked for.
            if (rng_.chance(60) && !(creditVoucher = voucher(creditDate, transfer_, creditSummary_, "1211",
                                                             account, credit, preparer)))
                return false;
            // The balance equals the amount because no settlement is written. The summary position
            // 0 is a filler: the insert takes the credit note's own text.
            docs.push_back({static_cast<std::int32_t>(i), supplier, static_cast<std::int32_t>(creditDay),
                            static_cast<std::int8_t>(hour), static_cast<std::int8_t>(minute), false, false,
                            true, static_cast<std::int8_t>(preparerAt), static_cast<std::int8_t>(reviewerAt),
                            0, static_cast<std::int8_t>(accountAt), credit, credit, creditVoucher});

            // Suppliers at positions 0, 20, 40 get the invoice in 2026, those at 10, 30, 50 in
            // 2025. The latest 2026 invoice is of September 1st, and its payment, at most 64 days
            // later, still falls in that year.
            const bool thisYear = (supplier / 10) % 2 == 0;
            const long long day = thisYear ? daysFromCivil(2026, 1, 5) + rng_.below(240)
                                           : daysFromCivil(2025, 2, 1) + rng_.below(300);
            const DateTime date = civilFromDays(day, hour, minute);
            const long long cents = 10000 + static_cast<long long>(rng_.next() % 1000000);
            // The excess is at least 10.00 and stays below 10.00 plus a tenth of the amount. An
            // invoice of 100.00 is thus paid with 110.00 to 119.99. The amount is at least 10000
            // hundredths, so the divisor cannot be zero.
            const long long over =
                1000 + static_cast<long long>(rng_.next() % static_cast<std::uint64_t>(cents / 10));
            const int summaryAt = rng_.below(static_cast<int>(summaries_.size()));
            const long long paidDay = day + 5 + rng_.below(60);
            const int paidHour = 9 + rng_.below(8), paidMinute = rng_.below(60);
            const DateTime paid = civilFromDays(paidDay, paidHour, paidMinute);
            // Uses i + 1, the invoice's own position, so the payment meets the document stored
            // below.
            const std::string paidNumber = documentNumber(false, date.year, i + 1);
            const std::string source = "FK" + digits(++settleSerial, 11);
            if (!settlement(paidNumber, false, false, 0, paid, source, cents + over)) return false;
            // Amount less payment is cents - (cents + over), hence the balance of -over.
            docs.push_back({static_cast<std::int32_t>(i + 1), supplier, static_cast<std::int32_t>(day),
                            static_cast<std::int8_t>(hour), static_cast<std::int8_t>(minute), false, false,
                            false, static_cast<std::int8_t>(preparerAt), static_cast<std::int8_t>(reviewerAt),
                            static_cast<std::int8_t>(summaryAt), static_cast<std::int8_t>(accountAt), cents,
                            -over, 0});
        }
        return true;
    }

    // Writes vouchers and settlements while the documents are drawn, and the documents themselves
    // only after the sort. What is stored must agree: a document's balance is its amount less its
    // settlements that are not voided.
    bool documents() {
        const std::string payment = gbk("付款"), receipt = gbk("收款");
        const long long first = daysFromCivil(2025, 1, 2), last = daysFromCivil(2026, 12, 28);
        // No ordinary settlement is dated after this day, the end of the period set in masters().
        const long long lastSettle = daysFromCivil(2026, 12, 31);
        const long long total = 20000LL * scale_;
        const char* insertDoc =
            "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, czymc, ckmdm, nje, nye, czdr, cshr, npzid, csfbs, "
            "lqcbs, cdydjbh, cdydjlx) VALUES (:id, :h, :r, :w, :z, :k, :je, :ye, :zd, :sh, :pz, :bs, :lq, "
            ":yb, :yl)";
        const std::string receivableAccount = "113101";
        std::vector<Doc> docs;
        docs.reserve(static_cast<std::size_t>(total));
        long long settleSerial = 0;
        int lastPercent = -1;
        for (long long i = 0; i < total; ++i) {
            if (progress_) {
                // Reports only when the whole percentage changes, from 0 to 99 here; starting from
                // -1 lets the 0 through. The 100 follows once the documents are inserted.
                const int percent = static_cast<int>(i * 100 / total);
                if (percent != lastPercent) progress_(lastPercent = percent);
            }
            const bool receivable = rng_.chance(10);
            const bool brought = !receivable && rng_.chance(1);  // opening balance taken over
            // Documents spread evenly over the 725 days from first to last. At scale 1, i = 10000
            // gives 725 * 10000 / 20000 = 362 days, so 2025-12-30. An opening balance lies before
            // them all, and its number carries the year 2024.
            const long long day = brought ? daysFromCivil(2024, 12, 31) : first + (last - first) * i / total;
            // Draws in a fixed order (argument evaluation order is not).
            const int minute = rng_.below(60);
            const int hour = brought ? 0 : 8 + rng_.below(10);
            const DateTime date = civilFromDays(day, hour, minute);
            // Larger suppliers: a quarter of the codes get half of the documents.
            const int supplier =
                rng_.chance(50) ? rng_.below(std::max(1, suppliers_ / 4)) : rng_.below(suppliers_);
            const long long base = static_cast<long long>(rng_.next() % 2000000);
            // From 100.00 to 20099.99; one document in ten has the drawn part multiplied by ten
            // and reaches up to 200099.90.
            const long long cents = 10000 + base * (rng_.chance(10) ? 10 : 1);
            const std::string docNumber = documentNumber(receivable, date.year, i);
            const int preparerAt = rng_.below(static_cast<int>(preparers_.size()));
            const int reviewerAt = rng_.below(static_cast<int>(reviewers_.size()));
            // A receivable takes no draw here, and its 0 is a filler: its summary and account are
            // fixed.
            const int summaryAt = receivable ? 0 : rng_.below(static_cast<int>(summaries_.size()));
            const int accountAt = receivable ? 0 : rng_.below(static_cast<int>(payableAccounts_.size()));
            const std::string& preparer = preparers_[static_cast<std::size_t>(preparerAt)];
            const std::string& summary =
                receivable ? sales_ : summaries_[static_cast<std::size_t>(summaryAt)];
            const std::string& account =
                receivable ? receivableAccount : payableAccounts_[static_cast<std::size_t>(accountAt)];
            long long docVoucher = 0;
            if (rng_.chance(60)) {
                // A sale debits the receivable account against 6001; a purchase debits 1211
                // against the payable account.
                docVoucher = receivable ? voucher(date, transfer_, summary, account, "6001", cents, preparer)
                                        : voucher(date, transfer_, summary, "1211", account, cents, preparer);
                if (!docVoucher) return false;
            }
            // State: a third open, a third partly paid, a third settled (older documents more often).
            const int roll = rng_.below(100);
            // From 29 on the first day down to 0 on the last, and 30 for an opening balance. The
            // settled share so falls from 59 to 30 percent, while the open one grows from 21 to
            // 35.
            const int age = static_cast<int>((last - day) * 30 / (last - first + 1));
            std::vector<long long> parts;
            if (roll < 30 + age) {
                parts = {cents};
                // The second part takes what the halving drops, so the parts add up exactly: 50001
                // gives 25000 and 25001.
                if (cents > 50000 && rng_.chance(40)) parts = {cents / 2, cents - cents / 2};
            } else if (roll < 65 + age / 2) {
                // Between 20 and 79 percent. With amounts from 100.00 up this is neither zero nor
                // the whole, so the document really is partly paid.
                const long long paid = cents * (20 + rng_.below(60)) / 100;
                parts = {paid};
                if (rng_.chance(30)) parts = {paid / 2, paid - paid / 2};
            }
            long long balance = cents;
            long long settleDay = day;
            for (long long part : parts) {
                settleDay += 5 + rng_.below(60);
                // The remaining parts are dropped and not taken off the balance. A document late
                // in 2026 that was to be settled may therefore stay partly paid or open.
                if (settleDay > lastSettle) break;
                const int sminute = rng_.below(60);
                const int shour = 9 + rng_.below(8);
                const DateTime sdate = civilFromDays(settleDay, shour, sminute);
                long long sv = 0;
                if (rng_.chance(50)) {
                    // Money received debits the bank account 1002 against the document's account;
                    // money paid does the reverse.
                    sv = receivable ? voucher(sdate, receipt, recSummary_, "1002", account, part, preparer)
                                    : voucher(sdate, payment, paySummary_, account, "1002", part, preparer);
                    if (!sv) return false;
                }
                // One serial serves both sides and goes on in negativeDocuments(), so source
                // numbers do not repeat.
                const std::string source = std::string(receivable ? "SK" : "FK") + digits(++settleSerial, 11);
                // Now and then a record was entered and voided; it never counts.
                if (rng_.chance(2) && !settlement(docNumber, receivable, true, 0, sdate, source + "X", part))
                    return false;
                if (!settlement(docNumber, receivable, false, sv, sdate, source, part)) return false;
                balance -= part;
            }
            docs.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(supplier),
                            static_cast<std::int32_t>(day), static_cast<std::int8_t>(date.hour),
                            static_cast<std::int8_t>(date.minute), receivable, brought, false,
                            static_cast<std::int8_t>(preparerAt), static_cast<std::int8_t>(reviewerAt),
                            static_cast<std::int8_t>(summaryAt), static_cast<std::int8_t>(accountAt), cents,
                            balance, docVoucher});
        }
        // Has to come after the loop, since it numbers its documents from the list's size, and
        // before the sort, so that they are placed among the others.
        if (!negativeDocuments(docs, settleSerial)) return false;
        // The documents go in in the table's clustering order (side, supplier, date, id): appends
        // instead of random inserts into the clustered b-tree.
        std::sort(docs.begin(), docs.end(), [](const Doc& x, const Doc& y) {
            // The side is compared the other way round, putting receivables (side 1) before
            // payables (side 2). The index settles ties, so the order is the same whichever way
            // the sort works.
            return std::tie(y.receivable, x.supplier, x.day, x.hour, x.minute, x.index) <
                   std::tie(x.receivable, y.supplier, y.day, y.hour, y.minute, y.index);
        });
        for (const Doc& d : docs) {
            const long long i = d.index;
            const DateTime date = civilFromDays(d.day, d.hour, d.minute);
            // The number is rebuilt from the stored day and position and must match the one the
            // settlements were written with.
            if (!w_.exec(insertDoc,
                         {{"id", i + 1},
                          {"h", documentNumber(d.receivable, date.year, i)},
                          {"r", date},
                          {"w", digits(d.supplier + 1, 6)},
                          {"z", d.receivable   ? sales_
                                : d.creditNote ? creditSummary_
                                               : summaries_[static_cast<std::size_t>(d.summary)]},
                          {"k", d.receivable ? receivableAccount
                                             : payableAccounts_[static_cast<std::size_t>(d.account)]},
                          {"je", d.cents},
                          {"ye", d.balance},
                          {"zd", preparers_[static_cast<std::size_t>(d.preparer)]},
                          {"sh", reviewers_[static_cast<std::size_t>(d.reviewer)]},
                          {"pz", d.voucher},
                          {"bs", d.receivable ? "1" : "2"},
                          {"lq", d.brought ? 1 : 0},
                          {"yb", "FP" + digits(i + 1, 10)},
                          {"yl", "FP"}}))
                return false;
        }
        // Only the documents are done here: the faults, the commit and the writer's finish still
        // follow.
        if (progress_) progress_(100);
        return true;
    }

    const std::vector<std::string> summaries_ = gbkList(
        {"采购原材料", "购入设备", "外协加工费", "运输费", "包装材料", "办公用品", "维修配件", "劳务费"});
    const std::vector<std::string> payableAccounts_{"212101", "212102", "212103", "212104"};
    const std::string transfer_ = gbk("转账"), paySummary_ = gbk("支付货款"), voidSummary_ = gbk("作废付款"),
                      recSummary_ = gbk("收回货款"), sales_ = gbk("销售货款"),
                      creditSummary_ = gbk("采购退货");
    db::BulkWriter& w_;
    int scale_;
    // A reference to the caller's function, which must outlive this object; it may be empty, so it
    // is tested before each use.
    const std::function<void(int)>& progress_;
    bool faults_;
    Rng rng_;
    int suppliers_ = 0;
    std::vector<std::string> preparers_, reviewers_;
    long long voucherId_ = 0;
    std::map<std::string, int> voucherNumbers_;
};

}  // namespace

bool writeDemoDatabase(const std::string& path, int scale, GbkText& error,
                       const std::function<void(int percent)>& progress, bool faults) {
    if (scale < 1) {
        error = "演示数据库的规模必须至少为 1"_gbk_text;
        return false;
    }
    // Built beside the target and moved into place, so a failed run never leaves a half database.
    const std::string temp = path + ".part." + std::to_string(::getpid());
    bool ok = false;
    {
        // The writer lives in this inner block so that it is gone before the file is renamed or
        // removed. Its error text has to be fetched while it still exists.
        auto writer = db::BulkWriter::open(temp, false, true, error);
        if (!writer) return false;
        ok = DemoWriter(*writer, scale, progress, faults).run();
        if (!ok) error = "无法写入演示数据库："_gbk_text + writer->error();
    }
    std::error_code ec;
    if (ok) {
        // On POSIX this replaces an existing target in one step; until then the old database stays
        // as it was.
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            error = GbkText("无法写入演示数据库："_gbk + gbk(path) + " (") + gbk(Utf8(ec.message())) +
                    GbkText(")");
            ok = false;
        }
    }
    // Also clears up after a failed rename. `ec` may be overwritten, since its message is already
    // in `error`.
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
}

}  // namespace acp
