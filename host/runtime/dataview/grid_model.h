#pragma once
// The screen presentation of a data view, UI-free: columns with labels, alignment and visibility,
// cell texts formatted on demand, footer and summary texts. A front end (Qt model, script dump)
// draws it; only what it asks for is formatted.
#include <string>

#include "host/runtime/dataview/definition.h"
#include "host/runtime/value.h"

namespace acp {

class DataView;

class GridModel {
  public:
    explicit GridModel(const DataView& view) : view_(view) {}
    virtual ~GridModel() = default;

    // Grid columns: detail items that are shown or carry a label, left to right.
    int columnCount() const;
    std::string header(int column) const;  // GBK
    Align align(int column) const;
    std::string columnName(int column) const;  // the item's column or computed-field name
    int width(int column) const;               // in characters
    // A column that is never shown: its label stands in the grid, its cells stay empty, and files
    // made from the grid leave it out.
    bool hidden(int column) const;

    long rowCount() const;
    // The displayed text of a cell (rows from 1, columns from 0): pattern applied, "" when the item
    // is hidden, its visibility expression is 0, or its value is null.
    std::string cell(long row, int column) const;
    // The value behind a cell, before its display pattern (null where the cell shows nothing), and
    // that pattern: a file can then carry dates as dates.
    Value value(long row, int column) const;
    std::string pattern(int column) const;
    // Whether a cell's value may be a date-time: the column's are, or it is a computed field, whose
    // kind only each row's value tells.
    bool mayHoldDates(int column) const;

    // Footer and summary lines: the text shown under a column ("" when none). The first column's
    // carries the view's state note, so counters and totals of partial or filtered rows say so.
    bool hasFooter() const;
    std::string footer(int column) const;
    bool hasSummary() const;
    std::string summary(int column) const;

  private:
    std::string marked(std::string text, int column) const;

    const DataView& view_;
};

}  // namespace acp
