#pragma once

#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <span>

// The operators between two operands. Each is written as its raw value.
enum class BinaryOp { eq, neq, gt, lt, gte, lte, and_, or_, add, sub, mul, div, mod, contains, startsWith, endsWith };
// The prefix operators.
enum class UnaryOp { not_, negate };

QString rawValue(BinaryOp value);
// Exact, case-sensitive; any other text gives none.
std::optional<BinaryOp> binaryOpFromRawValue(QStringView raw);
std::span<const BinaryOp> binaryOpCases();

QString rawValue(UnaryOp value);
std::optional<UnaryOp> unaryOpFromRawValue(QStringView raw);
std::span<const UnaryOp> unaryOpCases();

// Where "today" and "now" read the time; an empty clock reads the system's.
using ExpressionClock = std::function<QDateTime()>;

// A parsed expression of the small language in which plug-in files state
// conditions, field updates and placeholders: an immutable tree whose
// children are shared, so copies are cheap. Evaluation never fails: kinds an
// operation does not support give null, false or the empty text.
//
// Trees come from text that plug-in files supply, so their depth is bounded
// (maxDepth): evaluating, copying and destroying one recurses at most that deep.
class Expression {
public:
    enum class Kind { literal, field, binary, unary, ternary, function };
    using Ptr = std::shared_ptr<const Expression>;

    // The deepest tree the parser builds; a leaf has depth 1.
    static constexpr int maxDepth = 256;

    static Expression literal(const FrontMatterValue& value);
    static Expression field(const QString& path);
    static Expression binary(const Expression& left, BinaryOp op, const Expression& right);
    static Expression unary(UnaryOp op, const Expression& operand);
    static Expression ternary(const Expression& condition, const Expression& then, const Expression& otherwise);
    static Expression function(const QString& name, const QList<Expression>& arguments);

    Kind kind() const { return m_kind; }
    int depth() const { return m_depth; }
    // literal
    const FrontMatterValue& value() const { return m_value; }
    // field path or function name
    const QString& text() const { return m_text; }
    // binary: left, right; unary: operand; ternary: condition, then, else;
    // function: the arguments in order.
    const QList<Ptr>& children() const { return m_children; }

    // The value against a context (a note's front matter and the caller's keys).
    FrontMatterValue evaluate(const FrontMatter& context, const ExpressionClock& clock = {}) const;

    // The value a path names in the context: the whole text as a key first,
    // else its dot-separated pieces through nested dictionaries.
    static std::optional<FrontMatterValue> resolveFieldPath(const QString& path, const FrontMatter& context);
    // Strings non-empty, numbers non-zero (NaN too), true, any date, non-empty
    // containers; never null.
    static bool isTruthy(const FrontMatterValue& value);
    // Numbers numerically, dates by time, texts (and any mixed pair by their
    // text forms) in the localized standard order.
    static std::weak_ordering compare(const FrontMatterValue& a, const FrontMatterValue& b);
    // A function of the language over already evaluated arguments.
    static FrontMatterValue evaluateFunction(const QString& name, const QList<FrontMatterValue>& arguments,
                                             const ExpressionClock& clock = {});
    // An operator over two evaluated operands (and/or included, without their
    // short circuit).
    static FrontMatterValue applyBinary(const FrontMatterValue& left, BinaryOp op, const FrontMatterValue& right);
    static FrontMatterValue applyUnary(UnaryOp op, const FrontMatterValue& operand);

    // Same shape and equal parts (names by canonical equivalence).
    friend bool operator==(const Expression& a, const Expression& b);

private:
    Expression(Kind kind, QList<Ptr> children);
    FrontMatterValue evaluateBinary(const FrontMatter& context, const ExpressionClock& clock) const;

    Kind m_kind = Kind::literal;
    int m_depth = 1;
    FrontMatterValue m_value;
    QString m_text;
    BinaryOp m_binaryOp = BinaryOp::eq;
    UnaryOp m_unaryOp = UnaryOp::not_;
    QList<Ptr> m_children;
};
