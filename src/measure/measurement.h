#pragma once
// The six quantities of a period, computed from the channel voltages, with the extra values
// the window shows and the digital-input word. Written by the measurement thread under
// ModuleLock; the window reads them after the Enter notification.
#include <cstdint>

#include "datafile/quantities.h"
#include "platform/date_time.h"

namespace kelmo {

// Positions in MeasuredValues: those of the quantities (kUr, kIr, ... kW).
using enum datafile::Quantity;

extern datafile::QuantityValues MeasuredValues;
// The period's one time stamp: taken by the measurement thread under ModuleLock together
// with the values, and carried by the period's data-file line and chart points alike.
extern TDateTime MeasuredTime;
extern double R;   // Ur / Ir within -1000 .. 1000; 1000 when Ir is near zero
extern double Ua;  // channel 3 as read
extern double Up;  // channel 4 as read
extern double U6;  // channel 5 as read
// Bit i: digital input i as last read.
extern std::uint16_t DigitalInputs;

// From ChannelVolts and IrScale. Call with ModuleLock held. No guard against IrScale 0 or
// non-finite volts: such values flow through and are written as INF or NAN.
void calcMeasuredValues();
// The pressure for the sensor voltage: the line through (3.8, 0) and (45, 45) over 20 x U.
double calcP(double volts);
// The a-sensor voltage less its P-dependent offset, scaled by 15 / 3.97.
double calcA(double p, double volts);

// Back to the program-start state (tests).
void resetMeasurement();

}  // namespace kelmo
