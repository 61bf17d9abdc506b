/*
 * Turns the weights held in memory into a compilable definition of PROVENANCE and DEFAULTS. Values
 * come through EvalWeights::get, so changes made with set are printed, not the DEFAULTS this
 * program was built with.
 */
#include "eval/EvalWeightsWriter.h"

#include "eval/EvalTerms.h"
#include "eval/EvalWeights.h"

namespace orrendal {

namespace {

std::string escaped(const std::string& text) {
    std::string s;
    for (char ch : text) {
        // A bare quote would end the generated string literal early, and a newline would break
        // both the literal and the comment line.
        if (ch == '"' || ch == '\\') s += '\\';
        s += ch == '\n' ? ' ' : ch;
    }
    return s;
}

}  // namespace

void EvalWeightsWriter::write(std::ostream& out, const std::string& provenance) {
    out << "// The tapered evaluation's weights: one middlegame/endgame pair per weight of EvalTerms, in\n"
           "// its order. Generated: edit the weights through the generator, not by hand. Made again\n"
           "// from the weights the program holds by `orrendal-bench eval-weights > src/eval/EvalWeights.cpp`\n"
           "// (the tuner writes it through the same printer).\n"
           "// Provenance: "
        << escaped(provenance)
        << "\n"
           "#include \"eval/EvalWeights.h\"\n"
           "\n"
           "namespace orrendal {\n"
           "\n"
           "const char* const EvalWeights::PROVENANCE = \""
        << escaped(provenance)
        << "\";\n"
           "\n"
           "const std::array<EvalWeights::Pair, EvalTerms::WEIGHT_COUNT> EvalWeights::DEFAULTS = {{\n";
    // Entries are placed by position alone, so INFO must run in offset order without gaps or each
    // later weight shifts to another index.
    for (const EvalTerms::Info& term : EvalTerms::INFO) {
        out << "    // " << term.name;
        if (term.size == 64) out << " (by square, a1 to h8)";
        out << "\n";
        const int perLine = 8;
        for (int i = 0; i < term.size; ++i) {
            const EvalWeights::Pair p = EvalWeights::get(term.offset + i);
            if (i % perLine == 0) out << "    ";
            out << "{" << p.mg << ", " << p.eg << "},";
            // A term of 10 weights breaks after i = 7 and i = 9, giving rows of 8 and 2.
            out << ((i % perLine == perLine - 1 || i == term.size - 1) ? "\n" : " ");
        }
    }
    // Double braces are needed because std::array wraps an inner array whose elements are
    // themselves braced.
    out << "}};\n"
           "\n"
           "}  // namespace orrendal\n";
}

}  // namespace orrendal
