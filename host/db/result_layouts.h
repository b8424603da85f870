#pragma once
// The result layout of each procedure the module calls: its columns' names, types and widths, in
// the order both backends return them. Written once, here: the embedded procedures and the server
// scripts are held to it by tests (the names of the columns their statements return), the document
// list's in-memory plan finds its columns in it by name, and the data views declare their columns
// from it, so none of them can drift from another without a test or the build failing.
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "host/runtime/dataview/definition.h"

namespace acp::db {

struct ResultColumn {
    std::string_view name;
    ValueType type;
    int width = 0;  // bytes of a char(n) column; 0 for other types
};

// pr_acr401_01: a payable document's own columns, then what its supplier, account, preparer and
// voucher add to it.
inline constexpr ResultColumn kAcr401Result[] = {
    {"id", ValueType::Long},         {"cdjh", ValueType::Text, 13},  {"ddjrq", ValueType::DateTime},
    {"cdwdm", ValueType::Text, 18},  {"czymc", ValueType::Text, 40}, {"ckmdm", ValueType::Text, 15},
    {"nje", ValueType::Decimal},     {"nye", ValueType::Decimal},    {"czdr", ValueType::Text, 8},
    {"npzid", ValueType::Long},      {"csfbs", ValueType::Text, 1},  {"cdydjbh", ValueType::Text, 13},
    {"cdydjlx", ValueType::Text, 2}, {"lqcbs", ValueType::Long},     {"ckhmc", ValueType::Text, 50},
    {"ckmmc", ValueType::Text, 60},  {"cczymc", ValueType::Text, 8}, {"dpzrq", ValueType::DateTime},
    {"cpzzdm", ValueType::Text, 10}, {"npzh", ValueType::Long},
};
// The first of the joined columns: the documents' own columns stand before it.
inline constexpr std::string_view kAcr401FirstJoined = "ckhmc";

// pr_acr402_01: the ledger, a row per unit and month (row_kinds.h tells the rows apart by csx).
inline constexpr ResultColumn kAcr402Result[] = {
    {"csx", ValueType::Text, 10},  {"njzn1", ValueType::Text, 10}, {"njzn", ValueType::Long},
    {"njzy", ValueType::Long},     {"cdwdm", ValueType::Text, 18}, {"cgysmc", ValueType::Text, 50},
    {"nqmye", ValueType::Decimal}, {"njfje", ValueType::Decimal},  {"ndfje", ValueType::Decimal},
};

// pr_acr403_01: the balance report, a row per unit.
inline constexpr ResultColumn kAcr403Result[] = {
    {"cdwdm", ValueType::Text, 18}, {"cdwmc", ValueType::Text, 50}, {"njfje", ValueType::Decimal},
    {"ndfje", ValueType::Decimal},  {"nqmye", ValueType::Decimal},  {"nqcye", ValueType::Decimal},
    {"nfsbs", ValueType::Long},
};

// pr_acr404_01: a unit's lines with their running balance.
inline constexpr ResultColumn kAcr404Result[] = {
    {"csx", ValueType::Text, 10},     {"cdm", ValueType::Text, 18},   {"cmc", ValueType::Text, 50},
    {"drq", ValueType::DateTime},     {"cdwdm", ValueType::Text, 18}, {"cdjh", ValueType::Text, 13},
    {"cdydjbh", ValueType::Text, 13}, {"czymc", ValueType::Text, 40}, {"njfje", ValueType::Decimal},
    {"ndfje", ValueType::Decimal},    {"nqmye", ValueType::Decimal},  {"ljdbs", ValueType::Number},
};

// The aged payables (a SELECT of the module, planned_selects.h): a row per unit, its open balance at
// the as-of date and that balance in six age bands.
inline constexpr ResultColumn kAgingResult[] = {
    {"cdwdm", ValueType::Text, 18}, {"cdwmc", ValueType::Text, 50}, {"nye", ValueType::Decimal},
    {"nye1", ValueType::Decimal},   {"nye2", ValueType::Decimal},   {"nye3", ValueType::Decimal},
    {"nye4", ValueType::Decimal},   {"nye5", ValueType::Decimal},   {"nye6", ValueType::Decimal},
};

// The payables reconciled with their control accounts (a SELECT of the module, planned_selects.h):
// the two balances, then a row per item of their difference (its share in ncy).
inline constexpr ResultColumn kReconciliationResult[] = {
    {"cgz", ValueType::Text, 1},    {"cgzmc", ValueType::Text, 20}, {"cdjh", ValueType::Text, 13},
    {"ddjrq", ValueType::DateTime}, {"cdwdm", ValueType::Text, 18}, {"npzid", ValueType::Long},
    {"ckmdm", ValueType::Text, 15}, {"nje", ValueType::Decimal},    {"nzz", ValueType::Decimal},
    {"ncy", ValueType::Decimal},
};

struct ResultLayout {
    std::string_view procedure;
    std::span<const ResultColumn> columns;
};
inline constexpr ResultLayout kResultLayouts[] = {
    {"pr_acr401_01", kAcr401Result},
    {"pr_acr402_01", kAcr402Result},
    {"pr_acr403_01", kAcr403Result},
    {"pr_acr404_01", kAcr404Result},
};

// The 0-based place of `name` in `columns`, -1 when it is none of them.
constexpr int columnIndex(std::span<const ResultColumn> columns, std::string_view name) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) return static_cast<int>(i);
    return -1;
}

// The layout's columns as a data view declares them; `renamed` gives some of them other names
// (a print layout's), matched by the layout's name.
std::vector<ColumnDef> resultColumns(
    std::span<const ResultColumn> layout,
    std::initializer_list<std::pair<std::string_view, std::string_view>> renamed = {});
std::vector<ValueType> resultTypes(std::span<const ResultColumn> layout);

}  // namespace acp::db
