// The calls the server backend sends, built without a server: procedure calls with the declared
// parameter types and converted values, and SELECTs as sp_executesql with rewritten placeholders.
#include "host/db/tds_statement.h"

#include <gtest/gtest.h>

#include "host/runtime/text.h"

namespace acp::tds {
namespace {

// Returning the whole list lets one comparison check the names, their order and their count.
std::vector<std::string> names(const RpcCall& c) {
    std::vector<std::string> out;
    for (const auto& p : c.params) out.push_back(p.name);
    return out;
}

std::vector<std::string> declarations(const RpcCall& c) {
    std::vector<std::string> out;
    for (const auto& p : c.params) out.push_back(p.type.declaration());
    return out;
}

// The arguments the payable documents window passes, as the data view converts them.
Params documentArguments() {
    // The entries stand in declared order, and the tests below change them by index: 4 and 5 are
    // amounts, 8 a date, 10 as_zdr and 11 the integer. Moving an entry means adjusting those
    // tests. Decimal takes the unscaled number and its places, so Decimal(1234567, 3) is 1234.567.
    return {{"as_khdm1", ""},
            {"as_khdm2", repeat("\xFE\xA0", 14)},
            {"as_djdm1", ""},
            {"as_djdm2", repeat("\xFE\xA0", 13)},
            {"as_djje1", Decimal(-99999999999999, 2)},
            {"as_djje2", Decimal(-1, 0)},
            {"as_djye1", Decimal(0, 0)},
            {"as_djye2", Decimal(1234567, 3)},
            {"as_djrq1", "1900/01/01"},
            {"as_djrq2", DateTime{2079, 6, 6, 23, 59, 59}},
            {"as_zdr", "%"},
            {"as_yzd", std::int64_t{1}},
            {"as_sfbs", "2"}};
}

TEST(TdsProcedureCall, NamesTheProcedureOfDboByItsPlainNameAndPassesEveryParameterTyped) {
    RpcCall call;
    // An empty result means success; otherwise the returned text is the error message. ASSERT is
    // used because the indexes below need a filled call.
    ASSERT_EQ(utf8(buildProcedureCall("pr_acr401_01", documentArguments(), call)), "");
    EXPECT_EQ(call.procedure, "dbo.pr_acr401_01");
    EXPECT_EQ(names(call),
              (std::vector<std::string>{"@as_khdm1", "@as_khdm2", "@as_djdm1", "@as_djdm2", "@as_djje1",
                                        "@as_djje2", "@as_djye1", "@as_djye2", "@as_djrq1", "@as_djrq2",
                                        "@as_zdr", "@as_yzd", "@as_sfbs"}));
    // The types come from the declaration and not from the values: the DateTime goes out as
    // varchar(20), and the Decimal with three places as decimal(18,2).
    EXPECT_EQ(declarations(call),
              (std::vector<std::string>{"varchar(30)", "varchar(30)", "varchar(30)", "varchar(30)",
                                        "decimal(18,2)", "decimal(18,2)", "decimal(18,2)", "decimal(18,2)",
                                        "varchar(20)", "varchar(20)", "varchar(20)", "int", "varchar(1)"}));
    // Text stays the caller's bytes, the open upper end included.
    EXPECT_EQ(call.params[0].value, Value(""));
    EXPECT_EQ(call.params[1].value, Value(repeat("\xFE\xA0", 14)));
    // Amounts exact at two places (half away from zero), never through a double.
    EXPECT_EQ(call.params[4].value, Value(Decimal(-99999999999999, 2)));
    // Going from zero places to two only adds zeros, so the value itself does not change.
    EXPECT_EQ(call.params[5].value.decimal().toString(), "-1.00");
    // 1234.567 has one place too many and is rounded up to 1234.57.
    EXPECT_EQ(call.params[7].value.decimal().toString(), "1234.57");
    // Dates as "yyyy/mm/dd" text, whether text or a date-time came.
    EXPECT_EQ(call.params[8].value, Value("1900/01/01"));
    // The time 23:59:59 is dropped and does not carry the date over to the next day.
    EXPECT_EQ(call.params[9].value, Value("2079/06/06"));
    EXPECT_EQ(call.params[11].value, Value(std::int64_t{1}));
}

TEST(TdsProcedureCall, TakesTheParametersInTheDeclaredOrderWhateverOrderAndPrefixTheyCameIn) {
    // Arguments are matched by name, ignoring case and a leading @ or colon. They come shuffled
    // here, so passing them on by position would fail the test.
    Params args{{"@as_bs", "2"},      {":as_rq2", "202412"}, {"AS_RQ1", "202401"},
                {"as_dm2", "ZZZZZZ"}, {"as_dm1", ""},        {"as_dx1", "供应商"_gbk}};
    RpcCall call;
    // The owner prefix, the upper case and the ";1" all reduce to the same plain name. Number 1 is
    // the only one accepted; the refusal test shows ";2" turned away.
    ASSERT_EQ(utf8(buildProcedureCall("dbo.PR_ACR402_01;1", args, call)), "");
    EXPECT_EQ(call.procedure, "dbo.pr_acr402_01");
    EXPECT_EQ(names(call),
              (std::vector<std::string>{"@as_dx1", "@as_dm1", "@as_dm2", "@as_rq1", "@as_rq2", "@as_bs"}));
    // as_dx1 came last but is declared first, and its GBK bytes arrive unchanged.
    EXPECT_EQ(call.params[0].value, Value("供应商"_gbk));
    EXPECT_EQ(call.params[0].type.declaration(), "varchar(20)");
}

TEST(TdsProcedureCall, BalanceAndDetailProceduresDeclareTheirParameters) {
    RpcCall call;
    // as_ye2 is deliberately a double while as_ye1 is a Decimal, so both ways of giving an amount
    // are covered.
    Params balance{{"as_dx1", "供应商分类"_gbk}, {"as_dm1", "临时"_gbk},
                   {"as_dm2", "一级"_gbk},       {"as_rq1", "202401"},
                   {"as_rq2", "202412"},         {"as_ye1", Decimal(-99999999999999, 2)},
                   {"as_ye2", 999999999999.99},  {"as_bs", "2"}};
    ASSERT_EQ(utf8(buildProcedureCall("pr_acr403_01", balance, call)), "");
    EXPECT_EQ(call.procedure, "dbo.pr_acr403_01");
    EXPECT_EQ(declarations(call),
              (std::vector<std::string>{"varchar(20)", "varchar(30)", "varchar(30)", "varchar(6)",
                                        "varchar(6)", "decimal(18,2)", "decimal(18,2)", "varchar(1)"}));
    // Fourteen significant digits are within what a double holds, so rounding to two places gives
    // the exact cents back. The value also lies below the 9000000000000 at which doubles are
    // clamped.
    EXPECT_EQ(call.params[6].value.decimal().toString(), "999999999999.99");

    // Only the first five arguments are shared. The two amounts must be left out, because an
    // argument the procedure does not declare is an error.
    Params detail(balance.begin(), balance.begin() + 5);
    detail.push_back({"as_bs", "2"});
    ASSERT_EQ(utf8(buildProcedureCall("pr_acr404_01", detail, call)), "");
    EXPECT_EQ(call.procedure, "dbo.pr_acr404_01");
    EXPECT_EQ(call.params.size(), 6u);
}

TEST(TdsProcedureCall, RefusesWhatItCannotPassFaithfully) {
    RpcCall call;
    struct Case {
        const char* what;
        std::string procedure;
        Params args;
        const char* message;
    };
    // Each variant spoils exactly one thing in a valid argument list, so the message can only come
    // from that change.
    Params missing = documentArguments();
    missing.pop_back();
    Params extra = documentArguments();
    extra.push_back({"as_other", "x"});
    Params badAmount = documentArguments();
    badAmount[4].value = "abc";
    Params badDate = documentArguments();
    // The text has the right form, but February 2024 ends on the 29th, so checking the form alone
    // would let it through.
    badDate[8].value = "2024/02/30";
    Params longText = documentArguments();
    // One byte more than varchar(30) holds. The call is refused; the text is not cut to fit.
    longText[0].value = std::string(31, 'A');
    Params hugeAmount = documentArguments();
    // 10^18 fits in 64 bits but has 19 digits before the point, and decimal(18,2) leaves room for
    // 16.
    hugeAmount[5].value = Decimal(std::int64_t{1'000'000'000'000'000'000}, 0);
    Params bigInteger = documentArguments();
    // 2^40 is 1099511627776, far above the int limit of 2147483647.
    bigInteger[11].value = std::int64_t{1} << 40;
    const std::vector<Case> cases{
        {"unknown procedure", "pr_other", {}, "找不到存储过程：pr_other"},
        {"other procedure number", "pr_acr401_01;2", documentArguments(), "找不到存储过程：pr_acr401_01;2"},
        {"missing parameter", "pr_acr401_01", missing, "过程 pr_acr401_01 缺少参数 @as_sfbs"},
        {"extra parameter", "pr_acr401_01", extra, "过程 pr_acr401_01 没有参数 @as_other"},
        {"amount that is no number", "pr_acr401_01", badAmount,
         "过程 pr_acr401_01 的参数 @as_djje1 值无效：abc"},
        {"date that does not exist", "pr_acr401_01", badDate,
         "过程 pr_acr401_01 的参数 @as_djrq1 值无效：2024/02/30"},
        {"text longer than declared", "pr_acr401_01", longText,
         "过程 pr_acr401_01 的参数 @as_khdm1 值无效："},
        {"amount beyond decimal(18,2)", "pr_acr401_01", hugeAmount,
         "过程 pr_acr401_01 的参数 @as_djje2 值无效："},
        {"integer beyond int", "pr_acr401_01", bigInteger, "过程 pr_acr401_01 的参数 @as_yzd 值无效："},
    };
    for (const auto& c : cases) {
        const std::string error = utf8(buildProcedureCall(c.procedure, c.args, call)).str();
        // rfind from position 0 tests for a prefix. Some expected messages stop at the colon,
        // which leaves the way the refused value is printed open.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
    }
}

TEST(TdsProcedureCall, PassesNullsAsNulls) {
    Params args = documentArguments();
    args[10].value = Value();  // no preparer
    args[4].value = Value();
    RpcCall call;
    ASSERT_EQ(utf8(buildProcedureCall("pr_acr401_01", args, call)), "");
    EXPECT_TRUE(call.params[10].value.isNull());
    EXPECT_TRUE(call.params[4].value.isNull());
    // A null still carries the declared type, so it goes out as a typed decimal and not as untyped
    // text.
    EXPECT_EQ(call.params[4].type.declaration(), "decimal(18,2)");
}

TEST(TdsProcedureCall, ADoubleBeyondAnyAmountIsClampedNotOverflowed) {
    // 1e15 is how a caller writes "no upper limit"; at six places it does not fit in 64 bits.
    Params args = documentArguments();
    // Only doubles are clamped. A Decimal out of range, as in the refusal test, is an error.
    args[5].value = 1e15;
    args[4].value = -1e15;
    RpcCall call;
    ASSERT_EQ(utf8(buildProcedureCall("pr_acr401_01", args, call)), "");
    // The limit follows from 64 bits: 9000000000000 at six places is 9 x 10^18, just under the
    // largest value of about 9.22 x 10^18.
    EXPECT_EQ(call.params[5].value.decimal().toString(), "9000000000000.00");
    EXPECT_EQ(call.params[4].value.decimal().toString(), "-9000000000000.00");
}

TEST(TdsStatement, ADetailSelectBecomesSpExecutesqlWithItsParameterDeclared) {
    RpcCall call;
    ASSERT_EQ(utf8(buildStatement(
                  "SELECT id, cdjh, ddjrq, cdwdm, czymc, ckmdm, nje, nye, czdr, npzid, csfbs FROM acpb11c "
                  "WHERE csfbs = '2' AND cdjh = :djh",
                  {{"djh", "AP2024000001"}}, call)),
              "");
    EXPECT_EQ(call.procedure, "sp_executesql");
    // The order is fixed: the statement, the declaration of its parameters, then one entry for
    // each placeholder used.
    ASSERT_EQ(call.params.size(), 3u);
    EXPECT_EQ(call.params[0].name, "@stmt");
    EXPECT_EQ(call.params[0].type.declaration(), "nvarchar(max)");
    // Only the placeholder changes, from :djh to @djh; the literal '2' and the rest of the text
    // stay as written.
    EXPECT_EQ(call.params[0].value,
              Value("SELECT id, cdjh, ddjrq, cdwdm, czymc, ckmdm, nje, nye, czdr, npzid, csfbs "
                    "FROM acpb11c WHERE csfbs = '2' AND cdjh = @djh"));
    EXPECT_EQ(call.params[1].name, "@params");
    // sp_executesql needs every parameter of the statement declared in this one string, under the
    // same names as the values that follow.
    EXPECT_EQ(call.params[1].value, Value("@djh varchar(8000)"));
    EXPECT_EQ(call.params[2].name, "@djh");
    // The length does not follow the value. Any text up to 8000 bytes gives the same declaration,
    // so the statement is sent identically for different codes.
    EXPECT_EQ(call.params[2].type.declaration(), "varchar(8000)");
    EXPECT_EQ(call.params[2].value, Value("AP2024000001"));
}

TEST(TdsStatement, DeclaresEachArgumentByItsTypeOnceInOrderOfFirstUse) {
    RpcCall call;
    // The names cover one value of each kind. hi appears twice in the statement and unused not at
    // all, which tests the single declaration and the dropping of spare arguments.
    Params args{{"zdr", "%"},
                {"lo", Decimal(-1, 0)},
                {"hi", Decimal(123456, 2)},
                {"d1", DateTime{1900, 1, 1}},
                {"n", std::int64_t{7}},
                {"big", std::int64_t{1} << 40},
                {"rate", 0.5},
                {"none", Value()},
                {"unused", "x"}};
    ASSERT_EQ(utf8(buildStatement(
                  "SELECT a FROM t WHERE czdr like :zdr AND nje >= :lo AND nje <= :hi AND nye <= :hi "
                  "AND ddjrq >= :d1 AND k = :n AND b = :big AND r < :rate AND z = :none",
                  args, call)),
              "");
    EXPECT_EQ(call.params[0].value,
              Value("SELECT a FROM t WHERE czdr like @zdr AND nje >= @lo AND nje <= @hi AND "
                    "nye <= @hi AND ddjrq >= @d1 AND k = @n AND b = @big AND r < @rate AND z = "
                    "@none"));
    // A Decimal keeps its own scale under precision 19, the most digits a 64-bit number can have.
    // An integer is int or bigint by its size, and a null, having no type of its own, is declared
    // as text.
    EXPECT_EQ(call.params[1].value,
              Value("@zdr varchar(8000), @lo decimal(19,0), @hi decimal(19,2), @d1 datetime, "
                    "@n int, @big bigint, @rate float, @none varchar(8000)"));
    // The values follow the declaration's order after the two leading entries, so @hi is at index
    // 4 and @none at index 9.
    EXPECT_EQ(names(call), (std::vector<std::string>{"@stmt", "@params", "@zdr", "@lo", "@hi", "@d1", "@n",
                                                     "@big", "@rate", "@none"}));
    EXPECT_EQ(call.params[4].value, Value(Decimal(123456, 2)));
    EXPECT_TRUE(call.params[9].value.isNull());
}

TEST(TdsStatement, TheLookUpsBindTheirCodes) {
    struct Case {
        std::string sql;
        Params args;
        std::string text, declaration;
    };
    // In each case the arguments must stand in order of first use with none left over, since the
    // loop below pairs them with the sent values by index.
    const std::vector<Case> cases{
        {"select cgysmc from sysc12 where cgysdm = :code",
         {{"code", "000123"}},
         "select cgysmc from sysc12 where cgysdm = @code",
         "@code varchar(8000)"},
        {"select cgyslx from v_acr_gyslx where cgyslx = :code",
         {{"code", "一级"_gbk}},
         "select cgyslx from v_acr_gyslx where cgyslx = @code",
         "@code varchar(8000)"},
        {"select dqsrq from acr_kjqj where cbs = :side",
         {{"side", "2"}},
         "select dqsrq from acr_kjqj where cbs = @side",
         "@side varchar(8000)"},
        {"select cgrdm from v_bm_gr_grlb where (cgrdm = :code0 or cgrmc = :code1) and cgrlbdm = :cond0",
         {{"code0", "张三"_gbk}, {"code1", "张三"_gbk}, {"cond0", "11"}},
         "select cgrdm from v_bm_gr_grlb where (cgrdm = @code0 or cgrmc = @code1) and cgrlbdm = @cond0",
         "@code0 varchar(8000), @code1 varchar(8000), @cond0 varchar(8000)"},
    };
    for (const auto& c : cases) {
        RpcCall call;
        ASSERT_EQ(utf8(buildStatement(c.sql, c.args, call)), "") << c.sql;
        EXPECT_EQ(call.params[0].value, Value(c.text));
        EXPECT_EQ(call.params[1].value, Value(c.declaration));
        // The 2 stands for @stmt and @params. A wrong count stops the test here, before the loop
        // reads past the end.
        ASSERT_EQ(call.params.size(), 2 + c.args.size());
        for (std::size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(call.params[2 + i].value, c.args[i].value);
    }
}

TEST(TdsStatement, LeavesColonsInLiteralsQuotedNamesAndCommentsAlone) {
    std::string out;
    std::vector<std::string> used;
    // Each colon that must survive sits in a different context: a literal, a literal with a
    // doubled quote, a quoted name, a bracketed name, a line comment and a block comment. The line
    // comment ends at the newline, so what follows is scanned again.
    const std::string sql =
        "SELECT ':a', 'it''s :b', \"x:c\", [y:d] -- :e\n, /* :f */ 1 FROM t WHERE a = :g AND "
        "b = :g AND c=:h1_x AND t = '10:30'";
    ASSERT_EQ(utf8(rewritePlaceholders(sql, out, used)), "");
    EXPECT_EQ(
        out,
        "SELECT ':a', 'it''s :b', \"x:c\", [y:d] -- :e\n, /* :f */ 1 FROM t WHERE a = @g AND b = @g AND "
        "c=@h1_x AND t = '10:30'");
    // Names are listed without the colon in order of first use, and g only once although it occurs
    // twice. A name may hold digits and underscores, as h1_x shows.
    EXPECT_EQ(used, (std::vector<std::string>{"g", "h1_x"}));
}

TEST(TdsStatement, ReportsBrokenTextAndMissingArguments) {
    RpcCall call;
    EXPECT_EQ(utf8(buildStatement("SELECT a FROM t WHERE b = :b", {}, call)), "语句的参数 :b 没有给出值");
    // An unclosed quote or bracket is refused, because from there on it is unclear which colons
    // are placeholders.
    EXPECT_EQ(utf8(buildStatement("SELECT 'open FROM t", {}, call)), "语句中的引号或方括号没有结束");
    EXPECT_EQ(utf8(buildStatement("SELECT a /* open", {}, call)), "语句中的注释没有结束");
    // Placeholders turn into @ names themselves, so a variable written directly could be mixed up
    // with one of them.
    EXPECT_EQ(utf8(buildStatement("SELECT @x", {}, call)), "语句不能直接使用 @ 变量，参数请写作 :名称");
}

TEST(TdsStatement, AStatementWithoutPlaceholdersSendsNoDeclaration) {
    RpcCall call;
    // A spare argument is no error here, unlike in a procedure call. With no placeholder in use,
    // @params is left out as well.
    ASSERT_EQ(utf8(buildStatement("SELECT cgyslx, cgyslxsm FROM v_acr_gyslx", {{"ignored", "x"}}, call)), "");
    EXPECT_EQ(names(call), (std::vector<std::string>{"@stmt"}));
}

TEST(TdsStatement, DeclaresVeryLongTextAsVarcharMax) {
    // SQL Server's varchar(n) ends at 8000 bytes, so 8001 is the first length that needs
    // varchar(max).
    EXPECT_EQ(argumentType(Value(std::string(8000, 'a'))).declaration(), "varchar(8000)");
    EXPECT_EQ(argumentType(Value(std::string(8001, 'a'))).declaration(), "varchar(max)");
    // The smallest int, -2147483648, still counts as int, while 2147483648 is one above the
    // largest and becomes bigint.
    EXPECT_EQ(argumentType(Value(std::int64_t{-2147483648LL})).declaration(), "int");
    EXPECT_EQ(argumentType(Value(std::int64_t{2147483648LL})).declaration(), "bigint");
}

}  // namespace
}  // namespace acp::tds
