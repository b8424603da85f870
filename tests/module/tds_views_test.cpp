// Every retrieval of the module's data views (and the host's detail view) as the server backend
// sends it: procedure views as dbo.<name> with each of their arguments a declared parameter,
// SELECT views as sp_executesql with every placeholder declared by the argument's type.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/db/result_layouts.h"
#include "host/db/tds_statement.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/text.h"
#include "host/services/host_views.h"
#include "module/dataviews/dataviews.h"

namespace acp {
namespace {

const char* const kViews[] = {
    "d_acp401_01",       "d_acp401_01_02",    "d_acp401_01_03",    "d_acp401_02",       "d_acp401_yfk",
    "d_acp401_yfkyzd",   "d_acp401_yjq",      "d_acp401_yjqyzd",   "d_acp402_01",       "d_acp402_01_new",
    "d_acp402_01_print", "d_acp402_02_01",    "d_acp402_02_02",    "d_acp402_03",       "d_acp402_04",
    "d_acp402_05",       "d_acp403_01",       "d_acp403_01_print", "d_acr400_02_02",    "d_acr404_01",
    "d_acp404_01",       "d_acp404_02",       "d_acp404_01_print", "d_acp404_03",       "d_acp404_04",
    "d_acp405_01",       "d_acp405_01_print", "d_acp406_01",       "d_acp406_01_print", "d_acp407_01",
    "d_acp407_01_print"};

// A typical value of each declared argument type.
Value sample(ValueType t) {
    // These values shape the declared types as well: the exact string in the last test, with
    // decimal(19,0) for amounts, is what they produce, so change the two together.
    switch (t) {
        case ValueType::Text:
            return Value("2");
        case ValueType::Decimal:
            return Value(Decimal(-1, 0));
        case ValueType::Long:
            return Value(std::int64_t{0});
        case ValueType::Number:
            return Value(0.0);
        case ValueType::DateTime:
            return Value(DateTime{2024, 1, 1});
    }
    return {};
}

class TdsViews : public testing::Test {
  protected:
    // Both functions return an error text, empty on success. A fatal failure here keeps the test
    // body from running against a half-filled catalog.
    void SetUp() override {
        ASSERT_EQ(addModuleViews(catalog_), "");
        ASSERT_EQ(addHostViews(catalog_), "");
    }
    Catalog catalog_;
};

TEST_F(TdsViews, EveryRetrievalBuildsACallWithEachArgumentDeclared) {
    for (const char* name : kViews) {
        SCOPED_TRACE(name);
        auto view = catalog_.find(name);
        ASSERT_NE(view, nullptr);
        const ViewDef& def = view->def;
        if (def.retrievalKind == RetrievalKind::None) continue;  // the strips hold rows of their own
        Params args;
        // Kept in the order of the definition, because the procedure branch compares parameter
        // names by position.
        for (const auto& a : def.args) args.push_back({a.name, sample(a.type)});
        tds::RpcCall call;
        if (def.retrievalKind == RetrievalKind::Procedure) {
            // Dates travel as "yyyy/mm/dd" texts.
            for (auto& a : args)
                if (a.name.starts_with("as_djrq")) a.value = "2024/01/31";
            ASSERT_EQ(utf8(tds::buildProcedureCall(def.retrieval, args, call)), "");
            EXPECT_EQ(call.procedure, "dbo." + def.retrieval);
            // Fatal on a mismatch, since the loop below indexes both lists with the same i.
            ASSERT_EQ(call.params.size(), def.args.size());
            for (std::size_t i = 0; i < def.args.size(); ++i)
                EXPECT_EQ(call.params[i].name, "@" + def.args[i].name);
        } else {
            ASSERT_EQ(utf8(tds::buildStatement(def.retrieval, args, call)), "");
            EXPECT_EQ(call.procedure, "sp_executesql");
            // For sp_executesql, parameter 0 is the statement, parameter 1 the declaration list,
            // and the values start at 2, hence the offset in the search below.
            const std::string& text = call.params[0].value.text();
            EXPECT_EQ(text.find(" :"), std::string::npos) << text;
            // Each argument the text names is declared and passed; values never enter the text.
            for (const auto& a : def.args) {
                const bool used = def.retrieval.find(":" + a.name) != std::string::npos;
                const bool passed =
                    std::any_of(call.params.begin() + 2, call.params.end(),
                                [&](const tds::RpcParam& p) { return p.name == "@" + a.name; });
                // Checked both ways: an argument the text names must be passed, and one it doesn't
                // name must be left out.
                EXPECT_EQ(used, passed) << a.name;
                if (used) {
                    // The trailing space ends the name, so looking for "@dwdm1 " cannot be
                    // satisfied by a longer name such as "@dwdm10 ".
                    EXPECT_NE(call.params[1].value.text().find("@" + a.name + " "), std::string::npos);
                }
            }
        }
    }
}

// A view over a procedure declares the procedure's layout: its types in its order, so the rows read
// as the backends return them and the document list's in-memory plan answers it.
TEST_F(TdsViews, EveryProcedureViewDeclaresItsProceduresLayout) {
    int checked = 0;
    for (const char* name : kViews) {
        const auto view = catalog_.find(name);
        ASSERT_NE(view, nullptr) << name;
        const ViewDef& def = view->def;
        // The ledger's third layout declares eight columns of its own; no window opens it.
        if (def.retrievalKind != RetrievalKind::Procedure || def.name == "d_acp402_01_new") continue;
        const auto layout =
            std::find_if(std::begin(db::kResultLayouts), std::end(db::kResultLayouts),
                         [&](const db::ResultLayout& l) { return l.procedure == def.retrieval; });
        ASSERT_NE(layout, std::end(db::kResultLayouts)) << name << " calls " << def.retrieval;
        std::vector<ValueType> declared;
        for (const ColumnDef& c : def.columns) declared.push_back(c.type);
        EXPECT_EQ(declared, db::resultTypes(layout->columns)) << name;
        ++checked;
    }
    EXPECT_GE(checked, 4) << "the four procedures' views";
}

TEST_F(TdsViews, TheDocumentDetailSelectsByTheBoundDocumentNumber) {
    const ViewDef& def = catalog_.find("d_acp401_02")->def;
    tds::RpcCall call;
    ASSERT_EQ(utf8(tds::buildStatement(def.retrieval, {{"djh", Value("AP0001")}}, call)), "");
    const std::string& text = call.params[0].value.text();
    // The placeholder :djh has become @djh in the text, while AP0001 appears only as the value in
    // parameter 2.
    EXPECT_TRUE(text.ends_with("WHERE csfbs = '2' AND cdjh = @djh")) << text;
    EXPECT_EQ(call.params[1].value, Value("@djh varchar(8000)"));
    EXPECT_EQ(call.params[2].value, Value("AP0001"));
}

TEST_F(TdsViews, TheStatusSelectionsDeclareAmountsAsDecimalsAndDatesAsDatetime) {
    const ViewDef& def = catalog_.find("d_acp401_yfk")->def;
    Params args;
    for (const auto& a : def.args) args.push_back({a.name, sample(a.type)});
    tds::RpcCall call;
    ASSERT_EQ(utf8(tds::buildStatement(def.retrieval, args, call)), "");
    // Compares the whole string, so order, spacing and types all count. Texts are declared
    // varchar(8000) whatever their length, here for the one-character sample "2" as for AP0001
    // above.
    EXPECT_EQ(
        call.params[1].value,
        Value("@zdr varchar(8000), @dwdm1 varchar(8000), @dwdm2 varchar(8000), @djbhbegin varchar(8000), "
              "@djbhend varchar(8000), @djjebegin decimal(19,0), @djjeend decimal(19,0), @djyebegin "
              "decimal(19,0), @djyeend decimal(19,0), @djrqbegin datetime, @djrqend datetime"));
}

}  // namespace
}  // namespace acp
