#pragma once

// Where the dice get their numbers.
class DiceRoller
{
public:
    virtual ~DiceRoller() = default;
    // Seeds afresh from the clock.
    virtual void seed() = 0;
    // A whole number from 1 to 6, each as likely.
    virtual int roll() = 0;
};
