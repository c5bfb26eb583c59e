#pragma once

#include <cstdint>

// How many files the program may hold open at once. Desktop sessions often
// start programs with a low soft limit under a high hard one; the program
// takes what the hard one allows, as desktop programs do, and refuses to
// start where even that is too few for Qt, the desktop's connections and a
// directory walk: below that, libraries abort or hang instead of failing.
namespace DescriptorLimit {

constexpr std::uint64_t Needed = 64;

// Raises the soft limit to the hard one and returns the soft limit then in
// force (the old one if it could not be raised).
std::uint64_t raise();

} // namespace DescriptorLimit
