// The control's object texts and `modify`: "obj.text = 'value'  datawindow.zoom = 80", checked as a
// whole before anything changes.
#include <cctype>

#include "host/runtime/dataview/dataview_state.h"
#include "host/runtime/dataview/quoted_text.h"
#include "host/runtime/text.h"

namespace acp {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Object and property are held in lower case; the value keeps its case and has lost its quotes.
struct Assignment {
    std::string object, property, value;
};

// Parses "obj.prop = value  obj2.prop = 'value'" with ~ as the escape inside quotes.
GbkText parseAssignments(std::string_view text, std::vector<Assignment>& out) {
    // The helpers below share this position and move it forward. An empty result means success;
    // after an error `out` may still hold the assignments read before it.
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && isBlank(text[i])) ++i;
    };
    auto ident = [&] {
        // Gives an empty name, without moving, when no letter, digit or underscore stands here;
        // the callers test for that.
        std::size_t b = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
        return lowerAscii(text.substr(b, i - b));
    };
    // Skipping blanks before each test lets trailing blanks end the loop, and makes a blank text a
    // valid list of no assignments.
    for (skip(); i < text.size(); skip()) {
        Assignment a;
        a.object = ident();
        if (a.object.empty() || i >= text.size() || text[i] != '.')
            return GbkText("修改语法错误：第 "_gbk + std::to_string(i + 1) + " 个字符处应为“对象.属性”"_gbk);
        ++i;
        a.property = ident();
        // Further dotted parts join the property: "a.b.c = 1" gives object "a" and property "b.c".
        while (i < text.size() && text[i] == '.') {
            ++i;
            a.property += "." + ident();
        }
        skip();
        if (a.property.empty() || i >= text.size() || text[i] != '=')
            return GbkText("修改语法错误：“"_gbk + a.object + "."_gbk + a.property + "”之后应为“=”"_gbk);
        ++i;
        skip();
        if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
            if (!readQuotedText(text, i, a.value))
                return GbkText("修改语法错误：“"_gbk + a.object + "."_gbk + a.property +
                               "”的值缺少结束引号"_gbk);
        } else {
            // An unquoted value ends at the first blank. In "x.text = two words" the value is
            // "two", and "words" is then refused as an object without a property. Nothing after
            // the "=" gives an empty value.
            std::size_t b = i;
            while (i < text.size() && !isBlank(text[i])) ++i;
            a.value = std::string(text.substr(b, i - b));
        }
        out.push_back(std::move(a));
    }
    return {};
}

// A text-bearing object of the view: a label or text object of a band, or "<item>_t", a detail
// item's header label. None for the detail item itself, which has no text.
enum class TextTarget { None, BandText, BandCompute, ItemLabel };

// Band objects are searched before item labels, so a band object named "amount_t" hides the label
// of item "amount".
TextTarget textTarget(const CompiledView& v, std::string_view object) {
    const std::string n = lowerAscii(object);
    for (const auto* band : {&v.header, &v.footer, &v.summary})
        for (const auto& o : *band)
            if (lowerAscii(o.def.name) == n)
                return o.def.kind == ObjectKind::Compute ? TextTarget::BandCompute : TextTarget::BandText;
    // The length test keeps a bare "_t" from being looked up as an item with an empty name.
    if (n.size() > 2 && n.compare(n.size() - 2, 2, "_t") == 0 && v.findItem(n.substr(0, n.size() - 2)) >= 0)
        return TextTarget::ItemLabel;
    return TextTarget::None;
}

// Wider than textTarget: a detail item's own name counts too, so modify() can tell an unknown
// object from one whose text is fixed.
bool isObjectName(const CompiledView& v, std::string_view object) {
    return textTarget(v, object) != TextTarget::None || v.findItem(object) >= 0;
}

}  // namespace

GbkText DataView::modify(std::string_view text) {
    State& s = *s_;
    if (!s.view) return "数据窗口没有指定数据对象"_gbk_text;
    std::vector<Assignment> list;
    if (GbkText error = parseAssignments(text, list); !error.empty()) return error;
    // This pass only checks and the next only writes, so an error in the last assignment leaves
    // the earlier ones unapplied.
    for (const auto& a : list) {
        if (a.object == "datawindow") {
            if (a.property == "zoom") {
                auto z = Decimal::parse(a.value);
                // The range is tested after rounding to a whole number: 9.5 becomes 10 and passes,
                // 9.4 becomes 9 and is refused.
                if (!z || z->rescaledHalfAwayOrOverflow(0).units() < 10 ||
                    z->rescaledHalfAwayOrOverflow(0).units() > 1000)
                    return GbkText("缩放比例无效："_gbk + a.value);
                continue;
            }
            return GbkText("数据窗口没有属性 "_gbk + a.property);
        }
        if (!isObjectName(*s.view, a.object)) return GbkText("数据窗口中没有对象 "_gbk + a.object);
        if (a.property != "text") return GbkText("对象 "_gbk + a.object + " 没有属性 "_gbk + a.property);
        // Computed band objects and detail items are refused here.
        if (textTarget(*s.view, a.object) != TextTarget::BandText &&
            textTarget(*s.view, a.object) != TextTarget::ItemLabel)
            return GbkText("对象 "_gbk + a.object + " 的文本不能修改"_gbk);
    }
    // Assignments apply in the order written, so the last one for an object wins. The zoom is
    // parsed again without a test because the first pass accepted the same value.
    for (const auto& a : list) {
        if (a.object == "datawindow")
            s.zoom = static_cast<int>(Decimal::parse(a.value)->rescaledHalfAwayOrOverflow(0).units());
        else
            s.texts[a.object] = a.value;
    }
    return {};
}

// Takes the same targets as modify() but answers false instead of a message. The key is lowered
// here because `object` comes as the caller wrote it, and objectText() looks it up in lower case.
bool DataView::setObjectText(std::string_view object, std::string text) {
    if (!s_->view) return false;
    TextTarget t = textTarget(*s_->view, object);
    if (t != TextTarget::BandText && t != TextTarget::ItemLabel) return false;
    s_->texts[lowerAscii(object)] = std::move(text);
    return true;
}

std::string DataView::objectText(std::string_view object) const {
    const State& s = *s_;
    if (!s.view) return {};
    const std::string n = lowerAscii(object);
    // A text that was set comes before the definition's. Presence decides, so a text set to ""
    // stays empty instead of falling back.
    if (auto it = s.texts.find(n); it != s.texts.end()) return it->second;
    for (const auto* band : {&s.view->header, &s.view->footer, &s.view->summary})
        for (const auto& o : *band)
            if (lowerAscii(o.def.name) == n) return ViewAccess::objectText(*this, o, s.current);
    if (n.size() > 2 && n.compare(n.size() - 2, 2, "_t") == 0) {
        int item = s.view->findItem(n.substr(0, n.size() - 2));
        if (item >= 0) return s.view->items[static_cast<std::size_t>(item)].def.label;
    }
    // An unknown object and a detail item's own name both give "", the same as an empty text.
    return {};
}

}  // namespace acp
