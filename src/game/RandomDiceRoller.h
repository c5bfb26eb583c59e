#pragma once

#include "game/DiceRoller.h"

#include <random>

// A Mersenne twister with a uniform distribution over 1..6 (no modulo bias).
class RandomDiceRoller : public DiceRoller
{
public:
    explicit RandomDiceRoller(std::mt19937::result_type seed = 5489u) : m_engine(seed) {}
    void seed() override;
    int roll() override { return m_die(m_engine); }

private:
    std::mt19937 m_engine;
    std::uniform_int_distribution<int> m_die{1, 6};
};
