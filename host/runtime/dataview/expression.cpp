#include "host/runtime/dataview/expression.h"

#include <cctype>
#include <cstring>

#include "host/runtime/convert.h"

namespace acp {

namespace {

enum class Tok {
    End,
    Number,
    String,
    Ident,
    LParen,
    RParen,
    Comma,
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge
};

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier (lower-cased), string contents or number
    std::size_t pos = 0;
};

bool identStart(unsigned char c) {
    return std::isalpha(c) || c == '_';
}
bool identChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '#' || c == '$';
}

}  // namespace

class ExpressionParser {
  public:
    ExpressionParser(std::string_view text, const NameResolver& names) : text_(text), names_(names) {}

    std::optional<Expression> run(std::string& error) {
        if (!tokenize()) {
            error = error_;
            return std::nullopt;
        }
        int root = parseOr();
        if (root >= 0 && peek().kind != Tok::End) fail("unexpected '" + peek().text + "'");
        if (!error_.empty()) {
            error = error_;
            return std::nullopt;
        }
        expr_.root_ = root;
        return std::move(expr_);
    }

  private:
    bool tokenize() {
        std::size_t i = 0;
        while (i < text_.size()) {
            unsigned char c = static_cast<unsigned char>(text_[i]);
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            Token t;
            t.pos = i;
            if (c == '\'' || c == '"') {
                const char quote = static_cast<char>(c);
                std::size_t j = i + 1;
                bool closed = false;
                while (j < text_.size()) {
                    char d = text_[j];
                    // GBK: a lead byte and its trail byte belong together, whatever the trail is.
                    if (static_cast<unsigned char>(d) >= 0x81 && j + 1 < text_.size()) {
                        t.text += d;
                        t.text += text_[j + 1];
                        j += 2;
                        continue;
                    }
                    if (d == '~' && j + 1 < text_.size()) {
                        t.text += text_[j + 1];
                        j += 2;
                        continue;
                    }
                    if (d == quote) {
                        closed = true;
                        ++j;
                        break;
                    }
                    t.text += d;
                    ++j;
                }
                if (!closed) return failTok("unterminated text at " + std::to_string(i + 1));
                t.kind = Tok::String;
                i = j;
            } else if (std::isdigit(c) || (c == '.' && i + 1 < text_.size() &&
                                           std::isdigit(static_cast<unsigned char>(text_[i + 1])))) {
                std::size_t j = i;
                while (j < text_.size() &&
                       (std::isdigit(static_cast<unsigned char>(text_[j])) || text_[j] == '.'))
                    ++j;
                t.kind = Tok::Number;
                t.text = std::string(text_.substr(i, j - i));
                i = j;
            } else if (identStart(c)) {
                std::size_t j = i;
                while (j < text_.size() && identChar(static_cast<unsigned char>(text_[j]))) ++j;
                t.kind = Tok::Ident;
                for (std::size_t k = i; k < j; ++k)
                    t.text += static_cast<char>(std::tolower(static_cast<unsigned char>(text_[k])));
                i = j;
            } else {
                auto two = text_.substr(i, 2);
                t.text = std::string(text_.substr(i, 1));
                ++i;
                switch (c) {
                    case '(':
                        t.kind = Tok::LParen;
                        break;
                    case ')':
                        t.kind = Tok::RParen;
                        break;
                    case ',':
                        t.kind = Tok::Comma;
                        break;
                    case '+':
                        t.kind = Tok::Plus;
                        break;
                    case '-':
                        t.kind = Tok::Minus;
                        break;
                    case '*':
                        t.kind = Tok::Star;
                        break;
                    case '/':
                        t.kind = Tok::Slash;
                        break;
                    case '=':
                        t.kind = Tok::Eq;
                        break;
                    case '<':
                        if (two == "<>")
                            t.kind = Tok::Ne, t.text = "<>", ++i;
                        else if (two == "<=")
                            t.kind = Tok::Le, t.text = "<=", ++i;
                        else
                            t.kind = Tok::Lt;
                        break;
                    case '>':
                        if (two == ">=")
                            t.kind = Tok::Ge, t.text = ">=", ++i;
                        else
                            t.kind = Tok::Gt;
                        break;
                    case '!':
                        if (two == "!=") {
                            t.kind = Tok::Ne, t.text = "!=", ++i;
                            break;
                        }
                        [[fallthrough]];
                    default:
                        return failTok("unexpected character '" + t.text + "' at " + std::to_string(i));
                }
            }
            tokens_.push_back(std::move(t));
        }
        Token end;
        end.pos = text_.size();
        end.text = "end of expression";
        tokens_.push_back(end);
        return true;
    }

    bool failTok(std::string message) {
        error_ = std::move(message);
        return false;
    }
    int fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return -1;
    }
    const Token& peek() const { return tokens_[pos_]; }
    bool accept(Tok k) {
        if (peek().kind != k) return false;
        ++pos_;
        return true;
    }
    bool acceptWord(std::string_view w) {
        if (peek().kind != Tok::Ident || peek().text != w) return false;
        ++pos_;
        return true;
    }
    bool expect(Tok k, const char* what) {
        if (accept(k)) return true;
        fail(std::string("expected ") + what + " before '" + peek().text + "'");
        return false;
    }
    int node(Expression::Op op, int a = -1, int b = -1, int c = -1) {
        Expression::Node n;
        n.op = op;
        n.a = a;
        n.b = b;
        n.c = c;
        expr_.nodes_.push_back(std::move(n));
        return static_cast<int>(expr_.nodes_.size()) - 1;
    }

    int parseOr() {
        int l = parseAnd();
        while (l >= 0 && acceptWord("or")) {
            int r = parseAnd();
            if (r < 0) return -1;
            l = node(Expression::Op::Or, l, r);
        }
        return l;
    }
    int parseAnd() {
        int l = parseNot();
        while (l >= 0 && acceptWord("and")) {
            int r = parseNot();
            if (r < 0) return -1;
            l = node(Expression::Op::And, l, r);
        }
        return l;
    }
    int parseNot() {
        if (acceptWord("not")) {
            int a = parseNot();
            return a < 0 ? -1 : node(Expression::Op::Not, a);
        }
        return parseComparison();
    }
    int parseComparison() {
        int l = parseAdditive();
        while (l >= 0) {
            Expression::Op op;
            switch (peek().kind) {
                case Tok::Eq:
                    op = Expression::Op::Eq;
                    break;
                case Tok::Ne:
                    op = Expression::Op::Ne;
                    break;
                case Tok::Lt:
                    op = Expression::Op::Lt;
                    break;
                case Tok::Gt:
                    op = Expression::Op::Gt;
                    break;
                case Tok::Le:
                    op = Expression::Op::Le;
                    break;
                case Tok::Ge:
                    op = Expression::Op::Ge;
                    break;
                default:
                    return l;
            }
            ++pos_;
            int r = parseAdditive();
            if (r < 0) return -1;
            l = node(op, l, r);
        }
        return l;
    }
    int parseAdditive() {
        int l = parseMultiplicative();
        while (l >= 0 && (peek().kind == Tok::Plus || peek().kind == Tok::Minus)) {
            Expression::Op op = peek().kind == Tok::Plus ? Expression::Op::Add : Expression::Op::Sub;
            ++pos_;
            int r = parseMultiplicative();
            if (r < 0) return -1;
            l = node(op, l, r);
        }
        return l;
    }
    int parseMultiplicative() {
        int l = parseUnary();
        while (l >= 0 && (peek().kind == Tok::Star || peek().kind == Tok::Slash)) {
            Expression::Op op = peek().kind == Tok::Star ? Expression::Op::Mul : Expression::Op::Div;
            ++pos_;
            int r = parseUnary();
            if (r < 0) return -1;
            l = node(op, l, r);
        }
        return l;
    }
    int parseUnary() {
        if (accept(Tok::Minus)) {
            int a = parseUnary();
            return a < 0 ? -1 : node(Expression::Op::Neg, a);
        }
        if (accept(Tok::Plus)) return parseUnary();
        return parsePrimary();
    }

    int literal(Value v) {
        int n = node(Expression::Op::Literal);
        expr_.nodes_[static_cast<std::size_t>(n)].literal = std::move(v);
        return n;
    }

    int parsePrimary() {
        const Token t = peek();
        switch (t.kind) {
            case Tok::Number: {
                ++pos_;
                if (t.text.find('.') == std::string::npos && t.text.size() < 18)
                    return literal(static_cast<std::int64_t>(std::stoll(t.text)));
                auto d = Decimal::parse(t.text);
                if (!d) return fail("bad number '" + t.text + "'");
                return literal(*d);
            }
            case Tok::String:
                ++pos_;
                return literal(t.text);
            case Tok::LParen: {
                ++pos_;
                int e = parseOr();
                if (e < 0 || !expect(Tok::RParen, "')'")) return -1;
                return e;
            }
            case Tok::Ident:
                ++pos_;
                if (peek().kind == Tok::LParen) return parseCall(t.text);
                return reference(t.text);
            default:
                return fail("unexpected '" + t.text + "'");
        }
    }

    int reference(const std::string& name) {
        if (int c = names_.column ? names_.column(name) : -1; c >= 0) {
            int n = node(Expression::Op::Column);
            expr_.nodes_[static_cast<std::size_t>(n)].index = c;
            return n;
        }
        if (int c = names_.compute ? names_.compute(name) : -1; c >= 0) {
            int n = node(Expression::Op::Compute);
            expr_.nodes_[static_cast<std::size_t>(n)].index = c;
            return n;
        }
        return fail("unknown name '" + name + "'");
    }

    int noArgs(Expression::Op op) {
        if (!expect(Tok::RParen, "')'")) return -1;
        return node(op);
    }

    int parseCall(const std::string& name) {
        ++pos_;  // '('
        using Op = Expression::Op;
        if (name == "currentrow" || name == "getrow") return noArgs(Op::CurrentRow);
        if (name == "rowcount") return noArgs(Op::RowCount);
        if (name == "page") return noArgs(Op::Page);
        if (name == "pagecount") return noArgs(Op::PageCount);
        if (name == "today" || name == "now") return noArgs(Op::Today);
        if (name == "if") {
            int c = parseOr();
            if (c < 0 || !expect(Tok::Comma, "','")) return -1;
            int a = parseOr();
            if (a < 0 || !expect(Tok::Comma, "','")) return -1;
            int b = parseOr();
            if (b < 0 || !expect(Tok::RParen, "')'")) return -1;
            return node(Op::If, c, a, b);
        }
        if (name == "string") {
            int a = parseOr();
            if (a < 0) return -1;
            int b = -1;
            if (accept(Tok::Comma)) {
                b = parseOr();
                if (b < 0) return -1;
            }
            if (!expect(Tok::RParen, "')'")) return -1;
            return node(Op::String, a, b);
        }
        if (name == "sum" || name == "cumulativesum")
            return parseAggregate(name == "sum" ? AggregateKind::Sum : AggregateKind::CumulativeSum);
        return fail("unknown function '" + name + "'");
    }

    // sum(x for all), cumulativeSum(x for group 1): the argument is an expression of its own.
    int parseAggregate(AggregateKind kind) {
        const std::size_t start = pos_;
        int depth = 0;
        std::size_t end = pos_;
        for (; end < tokens_.size() && tokens_[end].kind != Tok::End; ++end) {
            if (tokens_[end].kind == Tok::LParen) ++depth;
            if (tokens_[end].kind == Tok::RParen) {
                if (depth == 0) break;
                --depth;
            }
            if (depth == 0 && tokens_[end].kind == Tok::Ident && tokens_[end].text == "for") break;
        }
        if (end == start) return fail("aggregate without an argument");
        std::string_view argText = text_.substr(tokens_[start].pos, tokens_[end].pos - tokens_[start].pos);
        std::string error;
        NameResolver inner = names_;
        inner.aggregate = [](AggregateKind, int, Expression) { return -1; };
        std::optional<Expression> arg = ExpressionParser(argText, inner).run(error);
        if (!arg)
            return fail(error.find("aggregate") != std::string::npos ? error : "in aggregate: " + error);
        pos_ = end;
        int group = 0;
        if (acceptWord("for")) {
            if (acceptWord("all")) {
                group = 0;
            } else if (acceptWord("group")) {
                if (peek().kind != Tok::Number) return fail("expected a group number");
                group = std::stoi(peek().text);
                ++pos_;
            } else {
                return fail("expected 'all' or 'group n' after 'for'");
            }
        }
        if (!expect(Tok::RParen, "')'")) return -1;
        int slot = names_.aggregate ? names_.aggregate(kind, group, std::move(*arg)) : -1;
        if (slot < 0)
            return fail(kind == AggregateKind::Sum ? "aggregate not allowed here: sum"
                                                   : "aggregate not allowed here: cumulativeSum");
        int n = node(Expression::Op::Aggregate);
        expr_.nodes_[static_cast<std::size_t>(n)].index = slot;
        return n;
    }

    std::string_view text_;
    const NameResolver& names_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    std::string error_;
    Expression expr_;
};

std::optional<Expression> parseExpression(std::string_view text, const NameResolver& names,
                                          std::string& error) {
    error.clear();
    return ExpressionParser(text, names).run(error);
}

int Expression::plainColumn() const {
    if (root_ >= 0 && nodes_[static_cast<std::size_t>(root_)].op == Op::Column)
        return nodes_[static_cast<std::size_t>(root_)].index;
    return -1;
}

Value Expression::evaluate(const EvalEnv& env, long row) const {
    if (root_ < 0) return {};
    return eval(root_, env, row);
}

namespace {

Decimal multiply(Decimal a, Decimal b) {
    __int128 units = static_cast<__int128>(a.units()) * b.units();
    int scale = a.scale() + b.scale();
    // Places beyond kMaxScale, then any needed to fit, are dropped; only what fits at none saturates.
    while (scale > Decimal::kMaxScale || (scale > 0 && (units > INT64_MAX || units < -INT64_MAX))) {
        __int128 q = units / 10, r = units % 10;
        if (r >= 5) ++q;
        if (r <= -5) --q;
        units = q;
        --scale;
    }
    if (units > INT64_MAX) units = INT64_MAX;
    if (units < -INT64_MAX) units = -INT64_MAX;
    return Decimal(static_cast<std::int64_t>(units), scale);
}

std::string numberText(const Value& v) {
    return formatValue(v, {});
}

enum class Kind { Long, Decimal, Double };
Kind kindOf(const Value& a, const Value& b) {
    if (a.isDouble() || b.isDouble()) return Kind::Double;
    if (a.isDecimal() || b.isDecimal()) return Kind::Decimal;
    return Kind::Long;
}

Value numeric(const Value& v) {
    if (v.isText()) {
        if (auto d = Decimal::parse(v.text())) return *d;
        return {};
    }
    return v;
}

Value arithmetic(Expression::Op op, const Value& x, const Value& y) {
    Value a = numeric(x), b = numeric(y);
    if (!a.isNumeric() || !b.isNumeric()) return {};
    using Op = Expression::Op;
    if (op == Op::Div) {
        if (kindOf(a, b) == Kind::Double) {
            double d = b.asDouble();
            if (d == 0) return {};
            return a.asDouble() / d;
        }
        auto q = divide(a.asDecimal(), b.asDecimal());
        if (!q) return {};
        return *q;
    }
    switch (kindOf(a, b)) {
        case Kind::Long: {
            std::int64_t r;
            const bool overflow = op == Op::Add   ? __builtin_add_overflow(a.integer(), b.integer(), &r)
                                  : op == Op::Sub ? __builtin_sub_overflow(a.integer(), b.integer(), &r)
                                                  : __builtin_mul_overflow(a.integer(), b.integer(), &r);
            if (!overflow) return r;
            [[fallthrough]];  // beyond a long: as decimals, which saturate
        }
        case Kind::Decimal:
            if (op == Op::Add) return a.asDecimal() + b.asDecimal();
            if (op == Op::Sub) return a.asDecimal() - b.asDecimal();
            return multiply(a.asDecimal(), b.asDecimal());
        case Kind::Double:
            if (op == Op::Add) return a.asDouble() + b.asDouble();
            if (op == Op::Sub) return a.asDouble() - b.asDouble();
            return a.asDouble() * b.asDouble();
    }
    return {};
}

}  // namespace

Value addValues(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return {};
    if (a.isText() || b.isText()) {
        std::string s = a.isText() ? a.text() : numberText(a);
        s += b.isText() ? b.text() : numberText(b);
        return s;
    }
    return arithmetic(Expression::Op::Add, a, b);
}

std::optional<int> compareValues(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return std::nullopt;
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.isText() && b.isText()) {
        int c = a.text().compare(b.text());  // byte order (char_traits compares as unsigned char)
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.isDateTime() && b.isDateTime()) return sign(a.dateTime(), b.dateTime());
    Value x = numeric(a), y = numeric(b);
    if (!x.isNumeric() || !y.isNumeric()) return std::nullopt;
    switch (kindOf(x, y)) {
        case Kind::Long:
            return sign(x.integer(), y.integer());
        case Kind::Decimal:
            return sign(x.asDecimal(), y.asDecimal());
        case Kind::Double:
            return sign(x.asDouble(), y.asDouble());
    }
    return std::nullopt;
}

bool truthy(const Value& v) {
    if (v.isNull()) return false;
    if (v.isLong()) return v.integer() != 0;
    if (v.isDecimal()) return !v.decimal().isZero();
    if (v.isDouble()) return v.number() != 0;
    if (v.isText()) return !v.text().empty();
    return true;
}

Value Expression::eval(int index, const EvalEnv& env, long row) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    auto cmp = [&](auto test) -> Value {
        auto c = compareValues(eval(n.a, env, row), eval(n.b, env, row));
        if (!c) return {};
        return static_cast<std::int64_t>(test(*c) ? 1 : 0);
    };
    switch (n.op) {
        case Op::Literal:
            return n.literal;
        case Op::Column:
            return env.column(n.index, row);
        case Op::Compute:
            return env.compute(n.index, row);
        case Op::Aggregate:
            return env.aggregate(n.index, row);
        case Op::Neg: {
            Value v = numeric(eval(n.a, env, row));
            if (v.isDecimal()) return -v.decimal();
            if (v.isLong() && v.integer() == INT64_MIN) return -Decimal::fromInt(v.integer());
            if (v.isLong()) return -v.integer();
            if (v.isDouble()) return -v.number();
            return {};
        }
        case Op::Not:
            return static_cast<std::int64_t>(truthy(eval(n.a, env, row)) ? 0 : 1);
        case Op::Add:
            return addValues(eval(n.a, env, row), eval(n.b, env, row));
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
            return arithmetic(n.op, eval(n.a, env, row), eval(n.b, env, row));
        case Op::Eq:
            return cmp([](int c) { return c == 0; });
        case Op::Ne:
            return cmp([](int c) { return c != 0; });
        case Op::Lt:
            return cmp([](int c) { return c < 0; });
        case Op::Gt:
            return cmp([](int c) { return c > 0; });
        case Op::Le:
            return cmp([](int c) { return c <= 0; });
        case Op::Ge:
            return cmp([](int c) { return c >= 0; });
        case Op::And:
            return static_cast<std::int64_t>(truthy(eval(n.a, env, row)) && truthy(eval(n.b, env, row)) ? 1
                                                                                                        : 0);
        case Op::Or:
            return static_cast<std::int64_t>(truthy(eval(n.a, env, row)) || truthy(eval(n.b, env, row)) ? 1
                                                                                                        : 0);
        case Op::If:
            return truthy(eval(n.a, env, row)) ? eval(n.b, env, row) : eval(n.c, env, row);
        case Op::CurrentRow:
            return static_cast<std::int64_t>(env.currentRow());
        case Op::RowCount:
            return static_cast<std::int64_t>(env.rowCount());
        case Op::Page:
            return static_cast<std::int64_t>(env.page());
        case Op::PageCount:
            return static_cast<std::int64_t>(env.pageCount());
        case Op::Today:
            return env.today();
        case Op::String: {
            Value v = eval(n.a, env, row);
            if (v.isNull()) return {};
            std::string pattern;
            if (n.b >= 0) {
                Value p = eval(n.b, env, row);
                if (p.isText()) pattern = p.text();
            }
            return formatValue(v, pattern);
        }
    }
    return {};
}

}  // namespace acp
