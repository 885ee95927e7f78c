/*
 * Translates between operator texts and their codes through two lookup maps, each built from the
 * same table on first use.
 */
#include "expression.h"

#include <map>

namespace kiv {

namespace {

// The order has to match the Operator enum: the entry at index i has code i + 1, so "==" at 0 is
// Equal (1) and "/" at 11 is Divide (12).
const char *const kOperatorTexts[]
    = { "==", "!=", ">", ">=", "<", "<=", "&&", "||", "+", "-", "*", "/" };
constexpr int kOperatorCount = sizeof(kOperatorTexts) / sizeof(kOperatorTexts[0]);

} // namespace

Expression::Operator Expression::toOperator(const std::string &text)
{
    static const std::map<std::string, Operator> s_codes = [] {
        std::map<std::string, Operator> codes;
        for (int i = 0; i < kOperatorCount; ++i)
            codes.emplace(kOperatorTexts[i], static_cast<Operator>(i + 1));
        return codes;
    }();
    const auto it = s_codes.find(text);
    return it == s_codes.end() ? None : it->second;
}

std::string Expression::toOperatorString(int op)
{
    static const std::map<int, std::string> s_texts = [] {
        std::map<int, std::string> texts;
        for (int i = 0; i < kOperatorCount; ++i)
            texts.emplace(i + 1, kOperatorTexts[i]);
        return texts;
    }();
    const auto it = s_texts.find(op);
    return it == s_texts.end() ? std::string() : it->second;
}

} // namespace kiv
