/*
 * Turns a ViewDef into a CompiledView and keeps the results by name. The Compiler converts the
 * definition's texts to GBK, resolves columns, sort keys and groups to indices, gives each
 * computed field a slot, and then parses the expressions against those slots. Aggregates met while
 * parsing collect in one list, which is finally sorted so that it can be reckoned front to back.
 * The first error ends the work as a message, and Catalog::add then registers nothing. Views that
 * compile are handed out as shared pointers to const.
 */
#include "host/runtime/dataview/catalog.h"

#include <algorithm>
#include <functional>

#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/text.h"

namespace acp {

// Gives the first match, which the Compiler relies on to detect columns declared twice.
int CompiledView::findColumn(std::string_view name) const {
    for (std::size_t i = 0; i < def.columns.size(); ++i)
        if (sameName(def.columns[i].name, name)) return static_cast<int>(i);
    return -1;
}

int CompiledView::findCompute(std::string_view name) const {
    for (std::size_t i = 0; i < computeNames.size(); ++i)
        if (sameName(computeNames[i], name)) return static_cast<int>(i);
    return -1;
}

int CompiledView::findItem(std::string_view name) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (sameName(items[i].def.name, name)) return static_cast<int>(i);
    return -1;
}

// The callbacks hold `this`, so the resolver must not outlive the view or be used after the view
// has been moved elsewhere. Each aggregate gets -1, the same answer the find functions give for an
// unknown name.
NameResolver CompiledView::plainResolver() const {
    NameResolver r;
    r.column = [this](std::string_view n) { return findColumn(n); };
    r.compute = [this](std::string_view n) { return findCompute(n); };
    r.aggregate = [](AggregateKind, int, Expression) { return -1; };
    return r;
}

std::optional<Expression> CompiledView::parsePlain(std::string_view text, GbkText& error) const {
    return parseExpression(text, plainResolver(), error);
}

namespace {

// Builds a CompiledView from a definition, or fails with a message naming the view and object (in
// UTF-8, as the definition's names and texts are written).
class Compiler {
  public:
    explicit Compiler(ViewDef def) { v_.def = std::move(def); }

    // Returns "" on success, else the message. The order of steps matters: parsing needs the GBK
    // texts, the columns, the groups and all the compute names, and band objects need the finished
    // items for `under`. After an error v_ is half built and must not be taken.
    std::string run() {
        ViewDef& d = v_.def;
        // Returned directly because fail() would put the empty view name in front of the message.
        if (d.name.empty()) return "a data view without a name";
        toGbk();
        // findColumn gives the first match, so a repeated name finds an earlier index than its
        // own: with columns a, b, A the third one, index 2, finds 0 and is refused.
        for (std::size_t i = 0; i < d.columns.size(); ++i) {
            v_.columnTypes.push_back(d.columns[i].type);
            if (v_.findColumn(d.columns[i].name) != static_cast<int>(i))
                return fail("column " + d.columns[i].name + " is declared twice");
        }
        for (const auto& k : d.sort) {
            int c = v_.findColumn(k.column);
            if (c < 0) return fail("sort key " + k.column + " is not a column");
            v_.sort.emplace_back(c, k.ascending);
        }
        // The position is what counts later: group 1 of an aggregate is groupColumns[0], group 2
        // is groupColumns[1].
        for (const auto& g : d.groups) {
            int c = v_.findColumn(g);
            if (c < 0) return fail("group column " + g + " is not a column");
            v_.groupColumns.push_back(c);
        }
        // Names of computed fields first, so computes may refer to each other in any order.
        for (const auto& item : d.detail)
            if (!item.expression.empty() && !addComputeName(item.name)) return error_;
        for (auto* band : {&d.header, &d.footer, &d.summary})
            for (auto& o : *band)
                if (o.kind == ObjectKind::Compute && !addComputeName(o.name)) return error_;
        // parseCompute stores by index, in whatever order the fields are reached, so each slot
        // must exist before the first parse.
        v_.computes.resize(v_.computeNames.size());

        for (const auto& item : d.detail) {
            CompiledItem ci;
            ci.def = item;
            // An item without an expression must name a result column; one with an expression is a
            // computed field whose name was registered above, so findCompute finds it.
            if (item.expression.empty()) {
                ci.column = v_.findColumn(item.name);
                if (ci.column < 0) return fail("detail item " + item.name + " is not a column");
            } else {
                ci.compute = v_.findCompute(item.name);
                if (!parseCompute(ci.compute, item.expression)) return error_;
            }
            if (!parseVisible(item.name, item.visible, ci.visible)) return error_;
            if (item.edit == EditStyle::DropDown && item.dropdown.view.empty())
                return fail("drop-down " + item.name + " names no view");
            // The grid's columns: the items that are shown or carry a label, left to right.
            if (!item.hidden || !item.label.empty())
                v_.gridItems.push_back(static_cast<int>(v_.items.size()));
            // gridItems took the size before this push, which is the index this item gets now. Of
            // three items whose second is hidden and has no label, the grid gets 0 and 2.
            v_.items.push_back(std::move(ci));
        }
        // The two arrays run in parallel: entry b of `in` is compiled into entry b of `out`, so
        // their band order must stay the same.
        std::vector<CompiledObject>* out[] = {&v_.header, &v_.footer, &v_.summary};
        std::vector<BandObject>* in[] = {&d.header, &d.footer, &d.summary};
        for (int b = 0; b < 3; ++b) {
            for (const auto& o : *in[b]) {
                CompiledObject co;
                co.def = o;
                if (o.kind == ObjectKind::Compute) {
                    co.compute = v_.findCompute(o.name);
                    if (o.expression.empty()) return fail("computed field " + o.name + " has no expression");
                    if (!parseCompute(co.compute, o.expression)) return error_;
                }
                // Looked up among the compiled items, which is why the bands come after the whole
                // detail loop. Without `under` the index stays -1.
                if (!o.under.empty()) {
                    co.under = v_.findItem(o.under);
                    if (co.under < 0)
                        return fail(o.name + " stands under " + o.under + ", which is not a detail item");
                }
                if (!parseVisible(o.name, o.visible, co.visible)) return error_;
                out[b]->push_back(std::move(co));
            }
        }
        // Cycles through computed fields are looked for first, so that the message can name the
        // field rather than just speak of an aggregate.
        if (!checkCycles()) return error_;
        if (!orderAggregates()) return error_;
        return {};
    }

    // Empties the compiler; call it once, after run() has returned "".
    CompiledView take() { return std::move(v_); }

  private:
    // Keeps the message and returns it too: run() can return it straight away, while the bool
    // helpers return false and leave run() to return error_.
    std::string fail(std::string message) {
        error_ = v_.def.name + ": " + message;
        return error_;
    }

    // Must run exactly once and before any parsing, as a second pass would convert text that is
    // GBK already. Object and column names are left as written, so messages can use them directly,
    // whereas expression texts go back through utf8() first.
    void toGbk() {
        ViewDef& d = v_.def;
        for (auto& item : d.detail) {
            item.label = gbk(item.label);
            item.expression = gbk(item.expression);
            item.visible = gbk(item.visible);
            item.checkboxText = gbk(item.checkboxText);
        }
        for (auto* band : {&d.header, &d.footer, &d.summary})
            for (auto& o : *band) {
                o.text = gbk(o.text);
                o.expression = gbk(o.expression);
                o.visible = gbk(o.visible);
            }
    }

    // Columns and computed fields share one set of names, because an expression or getItem refers
    // to either by name alone. On a clash nothing is added and error_ is set.
    bool addComputeName(const std::string& name) {
        if (name.empty()) {
            fail("a computed field without a name");
            return false;
        }
        if (v_.findColumn(name) >= 0 || v_.findCompute(name) >= 0) {
            fail("the name " + name + " is used twice");
            return false;
        }
        v_.computeNames.push_back(lowerAscii(name));
        return true;
    }

    // Extends the plain resolver with aggregates. Parsing through it has a side effect: each
    // accepted aggregate is appended to v_.aggregates, so the same sum written in two expressions
    // takes two slots. Group 0 covers all rows, and with two groups defined a reference to group 3
    // gets -1. groupColumns must be filled before the first parse.
    NameResolver resolver() {
        NameResolver r = v_.plainResolver();
        r.aggregate = [this](AggregateKind kind, int group, Expression arg) {
            if (group > 0 && group > static_cast<int>(v_.groupColumns.size())) return -1;
            AggregateDef a;
            a.kind = kind;
            a.group = group;
            a.groupColumn = group > 0 ? v_.groupColumns[static_cast<std::size_t>(group - 1)] : -1;
            a.arg = std::move(arg);
            v_.aggregates.push_back(std::move(a));
            return static_cast<int>(v_.aggregates.size()) - 1;
        };
        return r;
    }

    // `index` is the field's slot in both computeNames and computes. The message therefore shows
    // the name in lower case.
    bool parseCompute(int index, const std::string& text) {
        GbkText error;
        auto e = parseExpression(text, resolver(), error);
        if (!e) {
            fail(v_.computeNames[static_cast<std::size_t>(index)] + ": " + utf8(error).str() + " in \"" +
                 utf8(text) + "\"");
            return false;
        }
        v_.computes[static_cast<std::size_t>(index)] = std::move(*e);
        return true;
    }

    // An empty text succeeds and leaves `index` at -1, the mark for always shown; otherwise
    // `index` becomes the position in v_.visibles.
    bool parseVisible(const std::string& object, const std::string& text, int& index) {
        if (text.empty()) return true;
        GbkText error;
        auto e = parseExpression(text, resolver(), error);
        if (!e) {
            fail(object + " visibility: " + utf8(error).str() + " in \"" + utf8(text) + "\"");
            return false;
        }
        v_.visibles.push_back(std::move(*e));
        index = static_cast<int>(v_.visibles.size()) - 1;
        return true;
    }

    // Computes and aggregates an expression refers to directly.
    static void refs(const Expression& e, std::vector<int>& computes, std::vector<int>& aggregates) {
        // An aggregate's argument is held apart in its AggregateDef, so callers that need what
        // lies inside it must follow the slot themselves.
        for (const auto& n : e.nodes()) {
            if (n.op == Expression::Op::Compute) computes.push_back(n.index);
            if (n.op == Expression::Op::Aggregate) aggregates.push_back(n.index);
        }
    }

    // Walks depth first through the computed fields and fails on meeting one that is still on the
    // path. References through aggregates count too: with a = b + 1 and b = sum(a), visiting a
    // leads to b, the sum's argument leads back to a, still in state 1, and a is reported.
    bool checkCycles() {
        const std::size_t n = v_.computes.size();
        std::vector<int> state(n, 0);  // 0 new, 1 on the path, 2 done
        std::function<bool(int)> visit = [&](int c) {
            if (state[static_cast<std::size_t>(c)] == 2) return true;
            if (state[static_cast<std::size_t>(c)] == 1) {
                fail("computed field " + v_.computeNames[static_cast<std::size_t>(c)] + " refers to itself");
                return false;
            }
            state[static_cast<std::size_t>(c)] = 1;
            std::vector<int> cs, as;
            refs(v_.computes[static_cast<std::size_t>(c)], cs, as);
            // `as` grows while this loop runs, since an argument may hold further aggregates; they
            // are followed in the same pass.
            for (std::size_t i = 0; i < as.size() && i < v_.aggregates.size() * 4; ++i)
                refs(v_.aggregates[static_cast<std::size_t>(as[i])].arg, cs, as);
            for (int d : cs)
                if (!visit(d)) return false;
            state[static_cast<std::size_t>(c)] = 2;
            return true;
        };
        for (std::size_t c = 0; c < n; ++c)
            if (!visit(static_cast<int>(c))) return false;
        return true;
    }

    // Aggregates whose argument needs other aggregates (through computed fields) come after them.
    bool orderAggregates() {
        // Depth 0 means an aggregate needs no other; otherwise it is one more than the deepest it
        // needs. If total = sum(amount) and share = amount / total, then sum(share) reaches
        // sum(amount) through both fields and gets depth 1.
        const std::size_t n = v_.aggregates.size();
        std::vector<int> depth(n, -1);
        std::function<void(const Expression&, std::vector<int>&, std::vector<char>&)> collect =
            [&](const Expression& e, std::vector<int>& out, std::vector<char>& seen) {
                // Gathers the aggregates reached through computed fields but does not enter their
                // arguments; depthOf does that by recursion. `seen` expands each field once, even
                // when several paths lead to it.
                std::vector<int> cs, as;
                refs(e, cs, as);
                for (int a : as) out.push_back(a);
                for (int c : cs) {
                    if (seen[static_cast<std::size_t>(c)]) continue;
                    seen[static_cast<std::size_t>(c)] = 1;
                    collect(v_.computes[static_cast<std::size_t>(c)], out, seen);
                }
            };
        std::function<int(int, int)> depthOf = [&](int a, int guard) -> int {
            if (depth[static_cast<std::size_t>(a)] >= 0) return depth[static_cast<std::size_t>(a)];
            // A chain of distinct aggregates has at most n links, so going deeper means one
            // repeats; the guard ends the recursion with -1.
            if (guard > static_cast<int>(n)) return -1;
            std::vector<int> needs;
            std::vector<char> seen(v_.computes.size(), 0);
            collect(v_.aggregates[static_cast<std::size_t>(a)].arg, needs, seen);
            int d = 0;
            for (int b : needs) {
                int db = depthOf(b, guard + 1);
                if (db < 0) return -1;
                d = std::max(d, db + 1);
            }
            return depth[static_cast<std::size_t>(a)] = d;
        };
        for (std::size_t a = 0; a < n; ++a) {
            if (depthOf(static_cast<int>(a), 0) < 0) {
                fail("an aggregate depends on itself");
                return false;
            }
            v_.aggregateOrder.push_back(static_cast<int>(a));
        }
        // Stable, so slots of equal depth keep the order they were parsed in: depths 1, 0, 0 give
        // the order 1, 2, 0.
        std::stable_sort(v_.aggregateOrder.begin(), v_.aggregateOrder.end(), [&](int x, int y) {
            return depth[static_cast<std::size_t>(x)] < depth[static_cast<std::size_t>(y)];
        });
        return true;
    }

    CompiledView v_;
    std::string error_;
};

}  // namespace

Catalog::Catalog() = default;
Catalog::~Catalog() = default;

// The name is compared byte for byte, and a second view of the same name is refused rather than
// replacing the first, so views already handed out stay the ones in force.
Utf8 Catalog::add(ViewDef def) {
    if (views_.count(def.name)) return Utf8(def.name + ": a data view of this name is registered already");
    Compiler compiler(std::move(def));
    if (std::string error = compiler.run(); !error.empty()) return Utf8(error);
    auto view = std::make_shared<CompiledView>(compiler.take());
    // Copied first, because the view that owns the name is moved away in the next call.
    std::string name = view->name();
    views_.emplace(std::move(name), std::move(view));
    return {};
}

// The caller shares ownership, so a bound view stays valid even if the catalog goes first.
std::shared_ptr<const CompiledView> Catalog::find(std::string_view name) const {
    auto it = views_.find(std::string(name));
    return it == views_.end() ? nullptr : it->second;
}

std::vector<std::string> Catalog::names() const {
    std::vector<std::string> out;
    for (const auto& [name, view] : views_) out.push_back(name);
    // The map has no order of its own; sorting makes the list the same on each call.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace acp
