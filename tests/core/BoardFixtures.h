// Helpers of the move tests: boards from FEN, whole-board comparison, move lists and the suite file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "support/TestData.h"

namespace orrendal::test {

// Loading can throw: setPosition refuses a position whose side not to move is in check, and the
// exception passes through to the test.
inline Board boardOf(const std::string& fen) {
    Board board;
    board.setPosition(Position::fromText(fen));
    return board;
}

// Every field of the board and of its current record except the move history; empty when equal.
inline std::string differences(const Board& a, const Board& b, bool withScore = true) {
    std::string d;
    // The generic parameters let one lambda compare bitboards, squares and counts. Each mismatch
    // appends its name and a space, so boards differing in pawns and hash give "whitePawns key ".
    auto check = [&](const char* name, auto x, auto y) {
        if (x != y) d += std::string(name) + " ";
    };
    check("whitePawns", a.whitePawns, b.whitePawns);
    check("whiteKnights", a.whiteKnights, b.whiteKnights);
    check("whiteBishops", a.whiteBishops, b.whiteBishops);
    check("whiteRooks", a.whiteRooks, b.whiteRooks);
    check("whiteQueens", a.whiteQueens, b.whiteQueens);
    check("blackPawns", a.blackPawns, b.blackPawns);
    check("blackKnights", a.blackKnights, b.blackKnights);
    check("blackBishops", a.blackBishops, b.blackBishops);
    check("blackRooks", a.blackRooks, b.blackRooks);
    check("blackQueens", a.blackQueens, b.blackQueens);
    check("whitePieces", a.whitePieces, b.whitePieces);
    check("pieces", a.pieces, b.pieces);
    check("pieces_45", a.pieces_45, b.pieces_45);
    check("pieces_90", a.pieces_90, b.pieces_90);
    check("pieces_315", a.pieces_315, b.pieces_315);
    // An array passed to check would decay to a pointer and compare addresses, which differ
    // between two boards, so the contents are compared instead.
    if (std::memcmp(a.piece, b.piece, sizeof a.piece) != 0) d += "piece ";
    check("whiteKingSq", a.whiteKingSq, b.whiteKingSq);
    check("blackKingSq", a.blackKingSq, b.blackKingSq);
    check("noWhitePawns", a.noWhitePawns, b.noWhitePawns);
    check("noWhiteNonPawns", a.noWhiteNonPawns, b.noWhiteNonPawns);
    check("noBlackPawns", a.noBlackPawns, b.noBlackPawns);
    check("noBlackNonPawns", a.noBlackNonPawns, b.noBlackNonPawns);
    check("side", a.state->side, b.state->side);
    check("key", a.state->key, b.state->key);
    check("cr", a.state->cr, b.state->cr);
    check("epSquare", a.state->epSquare, b.state->epSquare);
    check("idle", a.state->idle, b.state->idle);
    check("ply", a.state->ply, b.state->ply);
    // Pass false when one board got here by castling: that bonus exists only in the incrementally
    // kept score, and a freshly loaded board lacks it.
    if (withScore) check("score", a.state->score, b.state->score);
    return d;
}

// The same position loaded afresh from its FEN.
inline Board reloaded(const Board& board) {
    Board fresh;
    // Going through text drops the earlier records and builds the key and bitboards anew, so
    // comparing with the result exposes errors in incremental updates.
    fresh.setPosition(Position::fromText(Position::fromBoard(board).toString()));
    return fresh;
}

// The moves are copied out because the LegalMoves object ends with this call.
inline std::vector<int32_t> legalMoves(Board& board) {
    const LegalMoves legal(board);
    return std::vector<int32_t>(legal.begin(), legal.end());
}

// Order and duplicates are kept, so the text at an index belongs to the move at that index.
inline std::vector<std::string> anOf(const std::vector<int32_t>& moves) {
    std::vector<std::string> out;
    for (int32_t m : moves) out.push_back(Moves::toAn(m));
    return out;
}

// The suite's FENs, from the data the repository carries.
inline std::vector<std::string> suiteFens() {
    std::ifstream in(dataFile("perftsuite.epd"));
    // ADD_FAILURE does not return. The loop then reads nothing and the caller gets an empty list,
    // but the test is already marked failed.
    if (!in) ADD_FAILURE() << "cannot read " << dataFile("perftsuite.epd");
    std::vector<std::string> fens;
    std::string line;
    while (std::getline(in, line)) {
        // Without a semicolon find gives npos and substr keeps the whole line.
        std::string fen = line.substr(0, line.find(';'));
        while (!fen.empty() && (fen.back() == ' ' || fen.back() == '\r')) fen.pop_back();
        // Blank lines and lines starting with a semicolon end up empty here and are skipped.
        if (!fen.empty()) fens.push_back(fen);
    }
    return fens;
}

}  // namespace orrendal::test
