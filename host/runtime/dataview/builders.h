#pragma once
// Small builders that keep the data-view definitions readable: columns, detail items and band
// objects with the defaults most of them share.
#include <string>
#include <utility>

#include "host/runtime/dataview/definition.h"

namespace acp::viewdef {

inline ColumnDef text(std::string name, int width) {
    return {std::move(name), ValueType::Text, width};
}
inline ColumnDef money(std::string name) {
    return {std::move(name), ValueType::Decimal, 0};
}
inline ColumnDef whole(std::string name) {
    return {std::move(name), ValueType::Long, 0};
}
inline ColumnDef date(std::string name) {
    return {std::move(name), ValueType::DateTime, 0};
}
inline ColumnDef number(std::string name) {
    return {std::move(name), ValueType::Number, 0};
}

inline DetailItem item(std::string label, std::string name, Align align = Align::Left,
                       std::string pattern = {}) {
    DetailItem d;
    d.label = std::move(label);
    d.name = std::move(name);
    d.align = align;
    d.pattern = std::move(pattern);
    return d;
}

// An item that is never shown; its label still is when it has one.
inline DetailItem hiddenItem(std::string label, std::string name) {
    DetailItem d = item(std::move(label), std::move(name));
    d.hidden = true;
    return d;
}

inline BandObject object(ObjectKind kind, std::string name, std::string text, std::string under = {},
                         Align align = Align::Left, int row = 0) {
    BandObject b;
    b.kind = kind;
    b.name = std::move(name);
    b.text = std::move(text);
    b.under = std::move(under);
    b.align = align;
    b.row = row;
    return b;
}

inline BandObject label(std::string name, std::string text, std::string under = {}, Align align = Align::Left,
                        int row = 0) {
    return object(ObjectKind::Label, std::move(name), std::move(text), std::move(under), align, row);
}

// A right-aligned item that shows what `expression` reckons, in `pattern`; `visible` an expression
// that hides it on the rows where it is 0.
inline DetailItem computed(std::string label, std::string name, std::string expression,
                           std::string pattern = {}, std::string visible = {}) {
    DetailItem d = item(std::move(label), std::move(name), Align::Right, std::move(pattern));
    d.expression = std::move(expression);
    d.visible = std::move(visible);
    return d;
}

// A computed item that is never shown: what other expressions or a filter read.
inline DetailItem hiddenComputed(std::string label, std::string name, std::string expression) {
    DetailItem d = computed(std::move(label), std::move(name), std::move(expression));
    d.hidden = true;
    return d;
}

// A text object whose text the window or modify() sets.
inline BandObject textObject(std::string name, std::string under, Align align = Align::Left, int row = 0) {
    return object(ObjectKind::Text, std::move(name), {}, std::move(under), align, row);
}

inline BandObject compute(std::string name, std::string expression, std::string under = {},
                          Align align = Align::Left, std::string pattern = {}, int row = 0) {
    BandObject b = object(ObjectKind::Compute, std::move(name), {}, std::move(under), align, row);
    b.expression = std::move(expression);
    b.pattern = std::move(pattern);
    return b;
}

}  // namespace acp::viewdef
