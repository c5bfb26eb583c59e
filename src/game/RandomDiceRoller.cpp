/*
 * Reseeds the engine from the clock and drops whatever state the distribution kept.
 */
#include "RandomDiceRoller.h"

#include <chrono>

void RandomDiceRoller::seed()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    m_engine.seed(std::mt19937::result_type(now ^ (now >> 32)));
    m_die.reset();
}
