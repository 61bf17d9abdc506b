/*
 * Manages the linked position records the board steps along, one per ply: appending one, copying
 * the recent stretch and freeing the whole chain.
 */
#include "core/BoardState.h"

namespace orrendal {

BoardState* BoardState::createNext() {
    auto* record = new BoardState();
    record->previous = this;
    record->side = side ^ 1;
    record->ply = ply + 1;
    record->epSquare = NO_SQUARE;
    record->move = NO_MOVE;
    next = record;
    return record;
}

// Copies back to the nearest record with idle 0, or to the chain's start: idle 3 gives up to four
// records. `move` is not copied, and the caller owns the result.
BoardState* BoardState::getCopyOfStates() const {
    const BoardState* oldest = this;
    while (oldest->idle != 0 && oldest->previous != nullptr) oldest = oldest->previous;

    BoardState* copy = nullptr;
    for (const BoardState* s = oldest;; s = s->next) {
        auto* record = new BoardState();
        record->side = s->side;
        record->key = s->key;
        record->cr = s->cr;
        record->epSquare = s->epSquare;
        record->idle = s->idle;
        record->ply = s->ply;
        record->score = s->score;
        record->previous = copy;
        if (copy != nullptr) copy->next = record;
        copy = record;
        if (s == this) break;
    }
    return copy;
}

// Any record will do, since it rewinds to the head first. Records ahead go too, so no pointer into
// the chain may be used afterwards.
void BoardState::deleteChain(BoardState* anyRecord) {
    if (anyRecord == nullptr) return;
    BoardState* s = anyRecord;
    while (s->previous != nullptr) s = s->previous;
    while (s != nullptr) {
        BoardState* following = s->next;
        delete s;
        s = following;
    }
}

std::string BoardState::toString() const {
    return "side=" + std::to_string(side) + " ply=" + std::to_string(ply) + " idle=" + std::to_string(idle);
}

}  // namespace orrendal
