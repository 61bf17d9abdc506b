/*
 * Range-checks a player's type before storing it, so a rejected value changes nothing.
 */
#include "game/Player.h"

#include <stdexcept>

namespace orrendal {

void Player::setType(int value) {
    if (value < UNKNOWN || value > COMPUTER) throw std::invalid_argument("invalid players type");
    type = value;
}

}  // namespace orrendal
