// The expression parser: one tokenizing pass, then recursive descent over the tokens. Every
// construct is read once (an aggregate's argument too), so the cost is linear in the text; nesting
// and the depth of the tree are bounded, so neither parsing nor evaluation can exhaust the stack.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "host/runtime/dataview/expression.h"
#include "host/runtime/dataview/quoted_text.h"
#include "host/runtime/text.h"

namespace acp {

namespace {

// Words such as and, if and for have no kind of their own: they are Ident, told apart by their
// text. End closes the token list and also serves as symbol's answer for no operator.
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

// pos and size are bytes of the source text and include the quotes of a string, so a message can
// quote what was typed even though text is lower-cased or unquoted.
struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier (lower-cased), string contents or number
    std::size_t pos = 0, size = 0;
};

bool identStart(unsigned char c) {
    return std::isalpha(c) || c == '_';
}
bool identChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '#' || c == '$';
}

// The token kind of a one- or two-byte operator at the start of `s`, with its length; End if none.
std::pair<Tok, std::size_t> symbol(std::string_view s) {
    // Two-byte operators are tried first, else <= would be read as < and then =. The caller must
    // pass at least one byte, as s[0] needs it.
    const std::string_view two = s.substr(0, 2);
    if (two == "<>" || two == "!=") return {Tok::Ne, 2};
    if (two == "<=") return {Tok::Le, 2};
    if (two == ">=") return {Tok::Ge, 2};
    switch (s[0]) {
        case '(':
            return {Tok::LParen, 1};
        case ')':
            return {Tok::RParen, 1};
        case ',':
            return {Tok::Comma, 1};
        case '+':
            return {Tok::Plus, 1};
        case '-':
            return {Tok::Minus, 1};
        case '*':
            return {Tok::Star, 1};
        case '/':
            return {Tok::Slash, 1};
        case '=':
            return {Tok::Eq, 1};
        case '<':
            return {Tok::Lt, 1};
        case '>':
            return {Tok::Gt, 1};
        default:
            return {Tok::End, 0};
    }
}

}  // namespace

// Builds one expression and is used once, since run moves the result out. There is a method per
// precedence level, loosest first: or, and, not, comparison, sum, product, sign, primary. Each
// reads its operands through the tighter levels and returns the index of its node in expr_, or -1
// after an error has been recorded in error_. The text and the resolver are only referred to, so
// both must outlive the parser.
class ExpressionParser {
  public:
    ExpressionParser(std::string_view text, const NameResolver& names) : text_(text), names_(names) {}

    std::optional<Expression> run(GbkText& error) {
        if (!tokenize()) {
            error = error_;
            return std::nullopt;
        }
        int root = parseOr();
        // Tokens left over, as in a b, are an error although a root exists; that is why error_ is
        // tested next and not root. An empty text is an error too, since parsePrimary finds End.
        if (root >= 0 && peek().kind != Tok::End) unexpected();
        if (!error_.empty()) {
            error = error_;
            return std::nullopt;
        }
        expr_.root_ = root;
        return std::move(expr_);
    }

  private:
    // Characters before byte `pos`, a GBK pair counting as one.
    std::size_t column(std::size_t pos) const {
        // Starts at 1, so messages count from 1: with a GBK pair and one ASCII byte before it, pos
        // 3 gives 3, the third character.
        std::size_t chars = 1;
        for (std::size_t i = 0; i < pos; ++i, ++chars)
            if (static_cast<unsigned char>(text_[i]) >= 0x81 && i + 1 < pos) ++i;
        return chars;
    }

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
                if (!readQuotedText(text_, i, t.text)) {
                    fail("第 "_gbk + std::to_string(column(t.pos)) + " 个字符起的文本缺少结束引号"_gbk);
                    return false;
                }
                t.kind = Tok::String;
            } else if (std::isdigit(c) || (c == '.' && i + 1 < text_.size() &&
                                           std::isdigit(static_cast<unsigned char>(text_[i + 1])))) {
                // A run of digits and points is taken whole, so 1.2.3 is one token that number
                // refuses later. An exponent is not read: 1e5 gives the number 1 and the name e5.
                while (i < text_.size() &&
                       (std::isdigit(static_cast<unsigned char>(text_[i])) || text_[i] == '.'))
                    ++i;
                t.kind = Tok::Number;
                t.text = std::string(text_.substr(t.pos, i - t.pos));
            } else if (identStart(c)) {
                while (i < text_.size() && identChar(static_cast<unsigned char>(text_[i]))) ++i;
                t.kind = Tok::Ident;
                for (std::size_t k = t.pos; k < i; ++k)
                    t.text += static_cast<char>(std::tolower(static_cast<unsigned char>(text_[k])));
            } else {
                auto [kind, length] = symbol(text_.substr(i));
                if (kind == Tok::End) {
                    // A GBK character is two bytes; quoting just the first would put half a
                    // character in the message.
                    const std::size_t bytes = c >= 0x81 && i + 1 < text_.size() ? 2 : 1;
                    fail("第 "_gbk + std::to_string(column(i)) + " 个字符“"_gbk +
                         std::string(text_.substr(i, bytes)) + "”无法识别"_gbk);
                    return false;
                }
                t.kind = kind;
                i += length;
            }
            t.size = i - t.pos;
            tokens_.push_back(std::move(t));
        }
        // The closing End token keeps peek valid at the end of the text: accept is not called for
        // End, so pos_ does not move past it.
        Token end;
        end.pos = text_.size();
        tokens_.push_back(end);
        return true;
    }

    // Reports the first failure only: later ones follow from it. `message` is made of the texts
    // here and the expression's own, all GBK.
    int fail(std::string message) {
        if (error_.empty()) error_ = GbkText(std::move(message));
        return -1;
    }
    const Token& peek() const { return tokens_[pos_]; }
    std::string typed(const Token& t) const { return std::string(text_.substr(t.pos, t.size)); }
    int unexpected() {
        if (peek().kind == Tok::End) return fail("表达式不完整"_gbk);
        return fail("第 "_gbk + std::to_string(column(peek().pos)) + " 个字符处不应出现“"_gbk +
                    typed(peek()) + "”"_gbk);
    }
    bool accept(Tok k) {
        if (peek().kind != k) return false;
        ++pos_;
        return true;
    }
    // Words are matched only where the grammar allows them, so all or group can still name a
    // column. w must be lower case, as the token text is.
    bool acceptWord(std::string_view w) {
        if (peek().kind != Tok::Ident || peek().text != w) return false;
        ++pos_;
        return true;
    }
    bool expect(Tok k, const char* what) {
        if (accept(k)) return true;
        if (peek().kind == Tok::End)
            fail("表达式不完整，缺少“"_gbk + what + "”"_gbk);
        else
            fail("第 "_gbk + std::to_string(column(peek().pos)) + " 个字符处应为“"_gbk + what +
                 "”，而不是“"_gbk + typed(peek()) + "”"_gbk);
        return false;
    }

    // One level of nesting (a parenthesis, a call's arguments, a sign, a 'not') while it lives.
    class Nested {
      public:
        // The constructor cannot stop the caller, who must ask ok() and return -1. The destructor
        // takes the level back in either case, so the count stays right. This is needed besides
        // the depth test in node: ((1)) recurses but makes no operator node.
        explicit Nested(ExpressionParser& p) : p_(p) {
            if (++p_.nesting_ > kMaxExpressionDepth) p_.tooDeep();
        }
        ~Nested() { --p_.nesting_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        bool ok() const { return p_.nesting_ <= kMaxExpressionDepth; }

      private:
        ExpressionParser& p_;
    };
    int tooDeep() { return fail("表达式嵌套超过 "_gbk + std::to_string(kMaxExpressionDepth) + " 层"_gbk); }

    // Operands are nodes already made, so the tree's depth (operators on the longest path down) is
    // known as it grows: a long chain a + a + ... is refused like deep nesting, since evaluation
    // recurses along it as well.
    int node(Expression::Op op, int a = -1, int b = -1, int c = -1) {
        // A leaf has depth 0 and an operator one more than its deepest operand: in a + b + c, a +
        // b has 1 and the whole 2. So a chain of 1000 operators passes and the next one is
        // refused.
        int depth = 0;
        for (int child : {a, b, c})
            if (child >= 0) depth = std::max(depth, depths_[static_cast<std::size_t>(child)] + 1);
        if (depth > kMaxExpressionDepth) return tooDeep();
        Expression::Node n;
        n.op = op;
        n.a = a;
        n.b = b;
        n.c = c;
        // nodes_ and depths_ grow together, so one index serves both; operands come before the
        // node that uses them.
        expr_.nodes_.push_back(std::move(n));
        depths_.push_back(depth);
        return static_cast<int>(expr_.nodes_.size()) - 1;
    }
    int leaf(Expression::Op op, int index, Value literal = {}) {
        // Without operands the depth is 0, so node cannot refuse and n is a valid index.
        int n = node(op);
        expr_.nodes_[static_cast<std::size_t>(n)].index = index;
        expr_.nodes_[static_cast<std::size_t>(n)].literal = std::move(literal);
        return n;
    }

    // The loop makes equal operators group to the left, and l turns -1 and ends it when node
    // refuses the depth. The other binary levels work alike.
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
    // Looser than comparison: not a = b is not (a = b). To the right of an operator such as =, a
    // not needs parentheses, since operands there are read from parseAdditive down.
    int parseNot() {
        if (acceptWord("not")) {
            Nested level(*this);
            if (!level.ok()) return -1;
            int a = parseNot();
            return a < 0 ? -1 : node(Expression::Op::Not, a);
        }
        return parseComparison();
    }
    // Comparisons chain to the left on 1 and 0: 3 > 2 > 1 is (3 > 2) > 1, that is 1 > 1, which
    // gives 0.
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
    // A sign binds tighter than * and /, so -a * b is (-a) * b. Plus makes no node and leaves its
    // operand as it is, text included; only the nesting count limits a run of plus signs.
    int parseUnary() {
        const bool minus = peek().kind == Tok::Minus;
        if (!minus && peek().kind != Tok::Plus) return parsePrimary();
        ++pos_;
        Nested level(*this);
        if (!level.ok()) return -1;
        int a = parseUnary();
        if (a < 0 || !minus) return a;
        return node(Expression::Op::Neg, a);
    }

    // Up to 17 digits without a point give a long; a point or more digits give a decimal, so 12
    // and 12.0 differ in kind. When Decimal refuses the text, more than one point means it is
    // malformed, else it is reported as out of range.
    int number(const std::string& text) {
        if (text.find('.') == std::string::npos && text.size() < 18) {
            std::int64_t v = 0;
            std::from_chars(text.data(), text.data() + text.size(), v);  // under 18 digits: always fits
            return leaf(Expression::Op::Literal, -1, v);
        }
        if (auto d = Decimal::parse(text)) return leaf(Expression::Op::Literal, -1, *d);
        if (std::count(text.begin(), text.end(), '.') > 1) return fail("数字有误："_gbk + text);
        return fail("数字超出范围："_gbk + text);
    }

    int parsePrimary() {
        const Token& t = peek();
        switch (t.kind) {
            case Tok::Number:
                ++pos_;
                return number(t.text);
            case Tok::String:
                ++pos_;
                return leaf(Expression::Op::Literal, -1, t.text);
            case Tok::LParen: {
                ++pos_;
                Nested level(*this);
                if (!level.ok()) return -1;
                int e = parseOr();
                if (e < 0 || !expect(Tok::RParen, ")")) return -1;
                return e;
            }
            case Tok::Ident:
                ++pos_;
                // Only a following parenthesis makes a name a call, so a column may be called sum
                // or page.
                if (peek().kind == Tok::LParen) return parseCall(tokens_[pos_ - 1]);
                return reference(tokens_[pos_ - 1]);
            default:
                return unexpected();
        }
    }

    // A column hides a computed field of the same name. A resolver function left unset knows no
    // names.
    int reference(const Token& name) {
        if (int c = names_.column ? names_.column(name.text) : -1; c >= 0)
            return leaf(Expression::Op::Column, c);
        if (int c = names_.compute ? names_.compute(name.text) : -1; c >= 0)
            return leaf(Expression::Op::Compute, c);
        return fail("未知的列名 "_gbk + typed(name));
    }

    int noArgs(Expression::Op op) {
        if (!expect(Tok::RParen, ")")) return -1;
        return node(op);
    }

    int parseCall(const Token& function) {
        ++pos_;  // '('
        Nested level(*this);
        if (!level.ok()) return -1;
        using Op = Expression::Op;
        const std::string& name = function.text;
        if (name == "currentrow" || name == "getrow") return noArgs(Op::CurrentRow);
        if (name == "rowcount") return noArgs(Op::RowCount);
        if (name == "page") return noArgs(Op::Page);
        if (name == "pagecount") return noArgs(Op::PageCount);
        if (name == "today" || name == "now") return noArgs(Op::Today);
        if (name == "if") {
            int c = parseOr();
            if (c < 0 || !expect(Tok::Comma, ",")) return -1;
            int a = parseOr();
            if (a < 0 || !expect(Tok::Comma, ",")) return -1;
            int b = parseOr();
            if (b < 0 || !expect(Tok::RParen, ")")) return -1;
            // The operand order is the one eval expects: a is the condition, b the value when
            // true, c the value otherwise.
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
            if (!expect(Tok::RParen, ")")) return -1;
            return node(Op::String, a, b);
        }
        if (name == "sum" || name == "cumulativesum")
            return parseAggregate(name == "sum" ? AggregateKind::Sum : AggregateKind::CumulativeSum,
                                  function);
        return fail("未知的函数 "_gbk + typed(function));
    }

    // sum(x for all), cumulativeSum(x for group 1): the argument is an expression of its own,
    // read here in place; an aggregate inside it is refused.
    int parseAggregate(AggregateKind kind, const Token& function) {
        if (inAggregate_) return fail("合计函数 "_gbk + typed(function) + " 不能套在另一个合计函数里"_gbk);
        // Tested before parsing for a clear message; otherwise sum(for all) would look for a
        // column named for.
        if (peek().kind == Tok::RParen || (peek().kind == Tok::Ident && peek().text == "for"))
            return fail("合计函数 "_gbk + typed(function) + " 缺少参数"_gbk);
        // The argument becomes an Expression with node indices from 0, so the outer nodes and
        // depths are set aside meanwhile. In a + sum(b * c for all), a is node 0 of the outer
        // tree, b, c and * are 0 to 2 of the argument, and the aggregate becomes outer node 1.
        Expression outer = std::exchange(expr_, {});
        std::vector<int> outerDepths = std::exchange(depths_, {});
        inAggregate_ = true;
        const int root = parseOr();
        inAggregate_ = false;
        Expression arg = std::exchange(expr_, std::move(outer));
        depths_ = std::move(outerDepths);
        if (root < 0) return -1;
        arg.root_ = root;
        int group = 0;
        if (acceptWord("for")) {
            if (acceptWord("all")) {
                group = 0;
            } else if (acceptWord("group")) {
                if (peek().kind != Tok::Number) return fail("“group”之后应为分组号"_gbk);
                const std::string& digits = peek().text;
                auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), group);
                // The whole token must be read: 1.5 stops at the point, and a number too large for
                // an int sets ec.
                if (ec != std::errc() || end != digits.data() + digits.size())
                    return fail("分组号 "_gbk + digits + " 无效"_gbk);
                ++pos_;
            } else {
                return fail("“for”之后应为“all”或“group 分组号”"_gbk);
            }
        }
        if (!expect(Tok::RParen, ")")) return -1;
        // Called only after the closing parenthesis, so a malformed call registers nothing. The
        // resolver is handed the argument; the outer tree keeps just the slot, as a leaf of depth
        // 0.
        int slot = names_.aggregate ? names_.aggregate(kind, group, std::move(arg)) : -1;
        if (slot < 0) return fail("此处不能使用合计函数 "_gbk + typed(function));
        return leaf(Expression::Op::Aggregate, slot);
    }

    std::string_view text_;
    const NameResolver& names_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    GbkText error_;
    Expression expr_;
    std::vector<int> depths_;  // of each node of expr_
    int nesting_ = 0;
    bool inAggregate_ = false;
};

// Clears error first, so it is empty after success. The resolver is used only during the call,
// since the finished expression holds slots and indices instead of names.
std::optional<Expression> parseExpression(std::string_view text, const NameResolver& names, GbkText& error) {
    error = {};
    return ExpressionParser(text, names).run(error);
}

}  // namespace acp
