// Parsing and evaluating an arithmetic and a comparison expression over
// 1,000 contexts, and the tokenizer's throughput on 100 KB of expressions.
// Peer in the same run: muparser on the same arithmetic, its expression set
// once and evaluated per context as that library is used.
#include "MirelNotesCore/Database/ExpressionParser.h"

#ifdef MIREL_HAVE_MUPARSER
#include <muParser.h>
#endif

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Both the number of contexts built and the factor given to SetItemsProcessed, so items per second
// reads as evaluations per second in the rows for either library.
constexpr int contextCount = 1000;
const char* const arithmetic = "(price * qty + shipping) * (1 + tax) - discount";
const char* const comparison = "price * qty > 100 and status == 'open' or priority >= 3";

// The fields are doubles, even the whole-number ones, because the muparser row binds its variables
// to their addresses.
struct Numbers {
    double price, qty, shipping, tax, discount;
};

// Depends on i alone, so both libraries compute on the same inputs. For i = 18 it gives price 11,
// qty 4 and discount 4, and the arithmetic comes to (44 + 4.5) * 1.2 - 4 = 54.2.
Numbers numbersAt(int i)
{
    return {10.0 + i % 17, double(1 + i % 5), 4.5, 0.2, double(i % 7)};
}

// Built on the first call and kept for the whole run; callers share one list by reference and only
// read it.
const std::vector<FrontMatter>& contexts()
{
    static const std::vector<FrontMatter> all = [] {
        std::vector<FrontMatter> made;
        for (int i = 0; i < contextCount; ++i) {
            const Numbers n = numbersAt(i);
            FrontMatter context;
            context.insert(QStringLiteral("price"), FrontMatterValue::fromDouble(n.price));
            // The cast loses nothing: qty is a whole number from 1 to 5, and discount below is one
            // from 0 to 6.
            context.insert(QStringLiteral("qty"), FrontMatterValue::fromInt(qint64(n.qty)));
            context.insert(QStringLiteral("shipping"), FrontMatterValue::fromDouble(n.shipping));
            context.insert(QStringLiteral("tax"), FrontMatterValue::fromDouble(n.tax));
            context.insert(QStringLiteral("discount"), FrontMatterValue::fromInt(qint64(n.discount)));
            context.insert(QStringLiteral("status"), FrontMatterValue::fromString(i % 2 ? QStringLiteral("open") : QStringLiteral("done")));
            context.insert(QStringLiteral("priority"), FrontMatterValue::fromInt(i % 5));
            made.push_back(context);
        }
        return made;
    }();
    return all;
}

// Parsed anew for every context, as a template placeholder is.
void parseAndEvaluate(benchmark::State& state, const char* text)
{
    const QString source = QString::fromLatin1(text);
    double sum = 0;
    for (auto _ : state) {
        for (const FrontMatter& context : contexts()) {
            // The result of parse is dereferenced directly, so the text passed in must be a valid
            // expression.
            const FrontMatterValue value = ExpressionParser::parse(source)->evaluate(context);
            // A result without a double counts as 1 or 0 through its bool, and as 0 when it has
            // neither, so one loop serves both expressions.
            sum += value.doubleValue().value_or(value.boolValue().value_or(false));
        }
    }
    // Using the sum keeps the compiler from dropping the evaluations as dead work.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * contextCount);
}

void BM_ArithmeticParseAndEvaluate(benchmark::State& state)
{
    parseAndEvaluate(state, arithmetic);
}
BENCHMARK(BM_ArithmeticParseAndEvaluate)->Unit(benchmark::kMicrosecond);

void BM_ComparisonParseAndEvaluate(benchmark::State& state)
{
    parseAndEvaluate(state, comparison);
}
BENCHMARK(BM_ComparisonParseAndEvaluate)->Unit(benchmark::kMicrosecond);

void BM_ArithmeticEvaluateOnly(benchmark::State& state)
{
    // Parsed once, outside the timed loop, so the gap to BM_ArithmeticParseAndEvaluate is the cost
    // of parsing, and this is the row to set beside muparser.
    const Expression tree = *ExpressionParser::parse(QString::fromLatin1(arithmetic));
    double sum = 0;
    for (auto _ : state) {
        for (const FrontMatter& context : contexts())
            sum += tree.evaluate(context).doubleValue().value_or(0);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * contextCount);
}
BENCHMARK(BM_ArithmeticEvaluateOnly)->Unit(benchmark::kMicrosecond);

void BM_Tokenize100KB(benchmark::State& state)
{
    QString text;
    // Adds whole lines, so the text ends on a complete expression, slightly past 102,400 UTF-16
    // units.
    while (text.size() < 100 * 1024)
        text += QString::fromLatin1(comparison) + QStringLiteral(" ? title.name : 'caf\u00E9 \\'x\\'' + 12.5 % 3\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpressionParser::tokenize(text));
    // Counts UTF-8 bytes, where the é takes two, and converts after the loop so that the
    // conversion is not timed.
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_Tokenize100KB)->Unit(benchmark::kMillisecond);

#ifdef MIREL_HAVE_MUPARSER
void BM_PeerMuparserArithmetic(benchmark::State& state)
{
    Numbers n{};
    mu::Parser parser;
    // The parser keeps this address and reads the value at each Eval, so n must stay in place
    // while the parser is used.
    parser.DefineVar("price", &n.price);
    parser.DefineVar("qty", &n.qty);
    parser.DefineVar("shipping", &n.shipping);
    parser.DefineVar("tax", &n.tax);
    parser.DefineVar("discount", &n.discount);
    parser.SetExpr(arithmetic);
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < contextCount; ++i) {
            // Overwrites the bound fields in place, which is how the next Eval sees the new
            // context without setting the expression again.
            n = numbersAt(i);
            sum += parser.Eval();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * contextCount);
}
BENCHMARK(BM_PeerMuparserArithmetic)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
