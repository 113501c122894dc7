#pragma once
// The six quantities of a measurement period, in their one order: the order in which the
// measurement computes them, the window charts them (chart frame k shows quantity k) and a
// data-file line holds them (value k), under the names the window, the file reader and the
// reports show.
#include <array>
#include <cstddef>

namespace kelmo::datafile {

enum Quantity : std::size_t { kUr, kIr, kUref, kA, kP, kW };
inline constexpr int kQuantityCount = 6;
inline constexpr std::array<const char*, kQuantityCount> kQuantityNames{"Ur", "Ir", "Uref", "a", "P", "W"};
static_assert(kW + 1 == kQuantityCount);
// One value per quantity, indexed by Quantity.
using QuantityValues = std::array<double, kQuantityCount>;

}  // namespace kelmo::datafile
