#pragma once
// A data-view definition is data: retrieval, typed arguments and result columns, sort keys, groups,
// and the presentation objects in bands. Texts and expressions are written in UTF-8 in the source
// exactly as the module states them; the catalog converts them to GBK and parses every expression
// once when the view is registered.
#include <string>
#include <vector>

#include "host/runtime/value.h"

namespace acp {

enum class Align { Left, Center, Right };

struct ArgDef {
    std::string name;
    ValueType type;
};

struct ColumnDef {
    std::string name;
    ValueType type;
    int width = 0;  // bytes of a char(n) column; 0 for other types
};

struct SortKey {
    std::string column;
    bool ascending = true;
};

enum class EditStyle { Plain, CheckBox, DropDown };

// A drop-down list column: the child view that feeds it, what it shows and what it stores.
struct DropDownDef {
    std::string view;
    std::string displayColumn;
    std::string dataColumn;
};

// One object of the detail band, left to right; on screen one grid column.
struct DetailItem {
    std::string label;       // header label over the column ("" = none)
    std::string name;        // result column, or the name of a computed field
    std::string expression;  // computed field's expression; "" for a result column
    Align align = Align::Left;
    std::string pattern;  // display pattern, "" = as it comes
    std::string visible;  // visibility expression per row, "" = always; 0 hides the cell
    bool hidden = false;  // the object is never shown (its label still is when it has one)
    int width = 0;        // display width in characters; 0 = chosen from the column
    EditStyle edit = EditStyle::Plain;
    DropDownDef dropdown;      // for EditStyle::DropDown
    std::string checkboxText;  // for EditStyle::CheckBox, the text after the box
};

enum class ObjectKind {
    Label,    // fixed text
    Text,     // a text object whose text the window or modify() sets (rq1, ckhmc ...)
    Compute,  // computed field
};

// An object of the header, footer or summary band.
struct BandObject {
    ObjectKind kind = ObjectKind::Label;
    std::string name;        // object name (modify and the window address it)
    std::string text;        // label text or initial text of a text object
    std::string expression;  // computed field
    std::string under;       // the detail item it stands under; "" = the first column
    Align align = Align::Left;
    std::string pattern;
    std::string visible;
    bool hidden = false;
    int fontSize = 0;  // points; 0 = the normal size
    int row = 0;       // line within the band, for bands with several lines of objects
};

enum class RetrievalKind { None, Select, Procedure };

struct ViewDef {
    std::string name;
    RetrievalKind retrievalKind = RetrievalKind::None;
    std::string retrieval;           // SELECT text with :arg placeholders, or the procedure's name
    std::vector<ArgDef> args;        // in order; a procedure gets each as the parameter of the same name
    std::vector<ColumnDef> columns;  // result columns in order (rows bind by position)
    std::vector<SortKey> sort;
    std::vector<std::string> groups;  // group n (1-based) breaks on groups[n-1]
    std::vector<BandObject> header;
    std::vector<DetailItem> detail;
    std::vector<BandObject> footer;
    std::vector<BandObject> summary;
    bool ruled = false;  // ruled lines frame the header labels, the detail rows and the summary row
    // In print, each column is as wide as its heading and texts (a sample of the rows); when that
    // exceeds the page, the wide text columns share what the others leave. Otherwise, the widths given.
    bool widthsFromContent = false;
};

}  // namespace acp
