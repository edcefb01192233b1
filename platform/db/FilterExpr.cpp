// Parser and evaluator of filter texts.
#include "platform/db/FilterExpr.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"

#include <QLocale>

#include <vector>

// Turns a filter text into a tree of conditions, which can then either be rendered as an SQL
// condition with bound values or be tested directly against one record. The parser reads one token
// ahead and descends from OR through AND and NOT to single comparisons, raising EDatabaseError as
// soon as the text does not fit. Field names stay plain text in the tree: the caller supplies a
// callback that quotes them for SQL or fetches their values for evaluation. A blank filter has no
// tree and accepts every record.
enum class TFilterOp { And, Or, Not, Eq, Ne, Lt, Gt, Le, Ge, IsNull, IsNotNull };

// One side of a comparison. IsField decides which member counts: Field for a column name, Literal
// for a constant. A default operand is no field, so unused operands add nothing when field names
// are collected.
struct TFilterOperand
{
    bool IsField = false;
    QString Field;
    QVariant Literal;
};

// The operation decides which members are filled: And and Or use Left and Right, Not uses Left
// alone, IsNull and IsNotNull use A alone, and the comparisons use A and B. Code that walks the
// tree must check Op before it follows a child, or accept null as CollectFields does.
struct TFilterNode
{
    TFilterOp Op = TFilterOp::And;
    std::unique_ptr<TFilterNode> Left, Right;
    TFilterOperand A, B;
};

namespace {

// Identifiers and symbols carry their characters in text; numbers and quoted texts carry their
// constant in value. The default kind End is what the parser sees once the input is used up.
struct Token
{
    enum Kind { End, Ident, Number, Text, Symbol, LParen, RParen } kind = End;
    QString text;
    QVariant value;
};

class Parser
{
public:
    // Reads the first token at once, because each Parse method expects its first token in FToken
    // already and leaves the token after its own part there. Construction can therefore already
    // throw, for instance on an unclosed quote.
    explicit Parser(const QString &text) : FText(text) { Advance(); }

    std::unique_ptr<TFilterNode> ParseAll()
    {
        auto node = ParseOr();
        // Without this check a valid beginning would be accepted and the rest ignored, as in "a =
        // 1 b".
        if (FToken.kind != Token::End)
            Error();
        return node;
    }

private:
    [[noreturn]] void Error() const { throw EDatabaseError(SExprTermination.arg(FText)); }

    bool IsKeyword(const char *word) const
    {
        return FToken.kind == Token::Ident && FToken.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void Advance()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
        // Resetting first means that reaching the end of the text leaves an End token and that no
        // text or value survives from the previous token.
        FToken = Token();
        if (FPos >= FText.size())
            return;
        const QChar c = FText[FPos];
        if (c == u'(' || c == u')') {
            FToken.kind = c == u'(' ? Token::LParen : Token::RParen;
            ++FPos;
            return;
        }
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside stands for one.
            QString value;
            ++FPos;
            for (;;) {
                if (FPos >= FText.size())
                    Error();
                // Two quotes in a row add one and reading goes on; a single one closes the text.
                // 'O''Neil' thus gives O'Neil. The other kind of quote is an ordinary character
                // here.
                if (FText[FPos] == c) {
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == c) {
                        value += c;
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                value += FText[FPos++];
            }
            FToken.kind = Token::Text;
            FToken.value = value;
            return;
        }
        // Brackets allow field names with spaces or signs, such as [Order No]. The name runs to
        // the first closing bracket and has no escape for one inside it.
        if (c == u'[') {
            const qsizetype close = FText.indexOf(u']', FPos);
            if (close < 0)
                Error();
            FToken.kind = Token::Ident;
            FToken.text = FText.mid(FPos + 1, close - FPos - 1);
            FPos = close + 1;
            return;
        }
        // A minus sign belongs to the number only when a digit follows directly, and there is no
        // subtraction: "a -5" gives a name and then the number -5, which ParseComparison rejects
        // for want of a symbol.
        if (c.isDigit() || ((c == u'-' || c == u'.') && FPos + 1 < FText.size() && FText[FPos + 1].isDigit())) {
            const qsizetype start = FPos++;
            while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == u'.'))
                ++FPos;
            const QString number = FText.mid(start, FPos - start);
            bool ok = false;
            // Whole numbers stay integers. One too large for 64 bits leaves ok false and is read
            // again as a double, while "1.2.3" fails there as well and raises the error. The C
            // locale keeps the point as decimal sign whatever the user's settings.
            if (!number.contains(u'.')) {
                const qlonglong v = QLocale::c().toLongLong(number, &ok);
                if (ok)
                    FToken.value = QVariant(v);
            }
            if (!ok) {
                const double v = QLocale::c().toDouble(number, &ok);
                if (!ok)
                    Error();
                FToken.value = QVariant(v);
            }
            FToken.kind = Token::Number;
            return;
        }
        if (c.isLetter() || c == u'_') {
            const qsizetype start = FPos;
            while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'_'))
                ++FPos;
            FToken.kind = Token::Ident;
            FToken.text = FText.mid(start, FPos - start);
            return;
        }
        // The two-character symbols must come first: otherwise "<=" would match "<" and leave a
        // stray "=" where an operand is expected.
        static const char *const symbols[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char *symbol : symbols) {
            const QLatin1String s(symbol);
            if (FText.mid(FPos, s.size()) == s) {
                FToken.kind = Token::Symbol;
                FToken.text = s;
                FPos += s.size();
                return;
            }
        }
        Error();
    }

    std::unique_ptr<TFilterNode> Binary(TFilterOp op, std::unique_ptr<TFilterNode> left,
                                        std::unique_ptr<TFilterNode> right)
    {
        auto node = std::make_unique<TFilterNode>();
        node->Op = op;
        node->Left = std::move(left);
        node->Right = std::move(right);
        return node;
    }

    // The lowest precedence, so it is the outermost level: "a = 1 or b = 2 and c = 3" becomes Or(a
    // = 1, And(b = 2, c = 3)). Repeated operators group from the left.
    std::unique_ptr<TFilterNode> ParseOr()
    {
        auto left = ParseAnd();
        while (IsKeyword("or")) {
            Advance();
            left = Binary(TFilterOp::Or, std::move(left), ParseAnd());
        }
        return left;
    }

    std::unique_ptr<TFilterNode> ParseAnd()
    {
        auto left = ParseNot();
        while (IsKeyword("and")) {
            Advance();
            left = Binary(TFilterOp::And, std::move(left), ParseNot());
        }
        return left;
    }

    std::unique_ptr<TFilterNode> ParseNot()
    {
        if (IsKeyword("not")) {
            Advance();
            // Calling itself allows "not not" and binds NOT to the next comparison or parenthesis
            // only, so "not a = 1 and b = 2" negates just the first part.
            return Binary(TFilterOp::Not, ParseNot(), nullptr);
        }
        if (FToken.kind == Token::LParen) {
            Advance();
            auto inner = ParseOr();
            if (FToken.kind != Token::RParen)
                Error();
            Advance();
            return inner;
        }
        return ParseComparison();
    }

    TFilterOperand ParseOperand()
    {
        TFilterOperand operand;
        // Only and, or and not are refused as names. The words is and null are keywords solely
        // inside an IS test, so "a = null" compares with a field called null.
        if (FToken.kind == Token::Ident && !IsKeyword("and") && !IsKeyword("or") && !IsKeyword("not")) {
            operand.IsField = true;
            operand.Field = FToken.text;
        } else if (FToken.kind == Token::Number || FToken.kind == Token::Text) {
            operand.Literal = FToken.value;
        } else {
            Error();
        }
        Advance();
        return operand;
    }

    std::unique_ptr<TFilterNode> ParseComparison()
    {
        auto node = std::make_unique<TFilterNode>();
        node->A = ParseOperand();
        if (IsKeyword("is")) {
            Advance();
            bool negate = false;
            if (IsKeyword("not")) {
                negate = true;
                Advance();
            }
            if (!IsKeyword("null"))
                Error();
            Advance();
            node->Op = negate ? TFilterOp::IsNotNull : TFilterOp::IsNull;
            if (!node->A.IsField)
                Error();
            return node;
        }
        if (FToken.kind != Token::Symbol)
            Error();
        const QString symbol = FToken.text;
        // The tokenizer produces just six symbols, so the last branch can only be ">=".
        node->Op = symbol == u"="    ? TFilterOp::Eq
                   : symbol == u"<>" ? TFilterOp::Ne
                   : symbol == u"<"  ? TFilterOp::Lt
                   : symbol == u">"  ? TFilterOp::Gt
                   : symbol == u"<=" ? TFilterOp::Le
                                     : TFilterOp::Ge;
        Advance();
        node->B = ParseOperand();
        // A field on neither side would compare two constants: almost certainly a typing error.
        if (!node->A.IsField && !node->B.IsField)
            Error();
        return node;
    }

    QString FText;
    qsizetype FPos = 0;
    Token FToken;
};

// Booleans count as numbers, so a true value equals the constant 1 in a filter. Types not listed
// are compared through their text form.
bool IsNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Three-way comparison in the manner of SQL: numbers numerically, texts by their characters; a number and a
// text compare as numbers when the text is one, otherwise the number sorts first.
int CompareValues(const QVariant &a, const QVariant &b)
{
    const bool an = IsNumber(a), bn = IsNumber(b);
    if (an && bn) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // With 5 and "10" the text converts and the result is -1, since 5 is less than 10; with 5 and
    // "abc" the number also comes first. Both branches keep the order of a and b, so swapping the
    // arguments flips the sign.
    if (an != bn) {
        bool ok = false;
        const double other = QLocale::c().toDouble((an ? b : a).toString(), &ok);
        if (!ok)
            return an ? -1 : 1;
        const double x = an ? a.toDouble() : other, y = an ? other : b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = a.toString().compare(b.toString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Lists each field once, in reading order and in the spelling met first: "Name = 'x' or NAME =
// 'y'" yields just Name.
void CollectFields(const TFilterNode *node, QStringList &names)
{
    if (!node)
        return;
    CollectFields(node->Left.get(), names);
    CollectFields(node->Right.get(), names);
    for (const TFilterOperand *operand : {&node->A, &node->B})
        if (operand->IsField && !names.contains(operand->Field, Qt::CaseInsensitive))
            names << operand->Field;
}

// Constants go into the bind list and leave a question mark, so no literal becomes part of the SQL
// text and none needs escaping. Field names rely on the quote callback.
QString OperandSql(const TFilterOperand &operand, QVariantList &binds,
                   const std::function<QString(const QString &)> &quote)
{
    if (operand.IsField)
        return quote(operand.Field);
    binds << operand.Literal;
    return QStringLiteral("?");
}

// Every node brings its own parentheses, so the tree's grouping holds without regard to SQL
// precedence. "a = 1 and b <> 'x'" becomes ((a = ? COLLATE BINARY) AND (b <> ? COLLATE BINARY)),
// with a and b as quoted by the callback and the binds 1 and x.
QString NodeSql(const TFilterNode *node, QVariantList &binds, const std::function<QString(const QString &)> &quote)
{
    // Each side is built in its own statement: the placeholders must be bound in reading order.
    switch (node->Op) {
    case TFilterOp::And:
    case TFilterOp::Or: {
        const QString left = NodeSql(node->Left.get(), binds, quote);
        const QString right = NodeSql(node->Right.get(), binds, quote);
        return u'(' + left + (node->Op == TFilterOp::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + right +
               u')';
    }
    case TFilterOp::Not: {
        const QString inner = NodeSql(node->Left.get(), binds, quote);
        return QStringLiteral("(NOT ") + inner + u')';
    }
    case TFilterOp::IsNull: {
        const QString operand = OperandSql(node->A, binds, quote);
        return u'(' + operand + QStringLiteral(" IS NULL)");
    }
    case TFilterOp::IsNotNull: {
        const QString operand = OperandSql(node->A, binds, quote);
        return u'(' + operand + QStringLiteral(" IS NOT NULL)");
    }
    default:
        break;
    }
    // Indexed by the number of the operation, so it must follow the order of TFilterOp: the three
    // empty entries stand for And, Or and Not, and Eq is 3. The null tests lie beyond the end of
    // the table and have returned above.
    static const char *const ops[] = {"", "", "", "=", "<>", "<", ">", "<=", ">="};
    const QString a = OperandSql(node->A, binds, quote);
    const QString b = OperandSql(node->B, binds, quote);
    // Filters compare texts exactly, whatever order the column's collation gives.
    return u'(' + a + u' ' + QLatin1String(ops[int(node->Op)]) + u' ' + b + QStringLiteral(" COLLATE BINARY)");
}

bool NodeEvaluate(const TFilterNode *node, const std::function<QVariant(const QString &)> &value)
{
    auto operand = [&](const TFilterOperand &o) { return o.IsField ? value(o.Field) : o.Literal; };
    switch (node->Op) {
    case TFilterOp::And:
        // The right side is evaluated only if the left does not settle the result, so the callback
        // may not be asked for every field.
        return NodeEvaluate(node->Left.get(), value) && NodeEvaluate(node->Right.get(), value);
    case TFilterOp::Or:
        return NodeEvaluate(node->Left.get(), value) || NodeEvaluate(node->Right.get(), value);
    case TFilterOp::Not:
        return !NodeEvaluate(node->Left.get(), value);
    case TFilterOp::IsNull:
        return operand(node->A).isNull();
    case TFilterOp::IsNotNull:
        return !operand(node->A).isNull();
    default:
        break;
    }
    const QVariant a = operand(node->A), b = operand(node->B);
    // A null on either side makes the comparison false, for "<>" too; null values are matched
    // through the IS tests. This has to come before CompareValues, which has no case for null.
    if (a.isNull() || b.isNull())
        return false;
    const int c = CompareValues(a, b);
    switch (node->Op) {
    case TFilterOp::Eq:
        return c == 0;
    case TFilterOp::Ne:
        return c != 0;
    case TFilterOp::Lt:
        return c < 0;
    case TFilterOp::Gt:
        return c > 0;
    case TFilterOp::Le:
        return c <= 0;
    default:
        return c >= 0;
    }
}

} // namespace

// These members are defined here, where TFilterNode is a complete type, because destroying the
// owned tree needs its full definition.
TFilterExpression::TFilterExpression() = default;
TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression &&) noexcept = default;
TFilterExpression &TFilterExpression::operator=(TFilterExpression &&) noexcept = default;

// Blank text gives an expression without a root, which ToSql and Evaluate both treat as accepting
// everything. Any other text either parses to its end or throws.
TFilterExpression TFilterExpression::Parse(const QString &Text)
{
    TFilterExpression result;
    if (!Text.trimmed().isEmpty())
        result.FRoot = Parser(Text).ParseAll();
    return result;
}

QStringList TFilterExpression::FieldNames() const
{
    QStringList names;
    CollectFields(FRoot.get(), names);
    return names;
}

// Constants are appended to Binds, which is not cleared, so values bound for earlier parts of a
// statement keep their places. Without a filter the result is the constant 1, which still forms a
// valid condition.
QString TFilterExpression::ToSql(QVariantList &Binds, const std::function<QString(const QString &)> &QuoteField) const
{
    if (!FRoot)
        return QStringLiteral("1");
    return NodeSql(FRoot.get(), Binds, QuoteField);
}

bool TFilterExpression::Evaluate(const std::function<QVariant(const QString &)> &Value) const
{
    return !FRoot || NodeEvaluate(FRoot.get(), Value);
}
