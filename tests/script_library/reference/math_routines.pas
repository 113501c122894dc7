program MathRoutines;
{ Math: rounding, limits, powers and the statistics of a run's readings. }
uses SysUtils, Math;
const
  Readings: array[0..5] of Double = (2.5, 3.5, 1.0, 4.0, 2.0, 5.0);
  Counts: array[0..3] of Integer = (4, -2, 9, 1);
var
  average, deviation: Extended;  { Double on 64-bit Windows }
begin
  WriteLn(Max(3, 7), ' ', Min(3, 7), ' ', Max(2.5, -1.0):0:2, ' ', Min(2.5, -1.0):0:2);
  WriteLn(EnsureRange(12, 0, 10), ' ', EnsureRange(-3, 0, 10), ' ', EnsureRange(12.5, 0.0, 10.0):0:1);
  WriteLn(InRange(5, 1, 5), ' ', InRange(0, 1, 5), ' ', InRange(2.5, 1.0, 2.0));
  WriteLn(Ceil(2.1), ' ', Ceil(-2.1), ' ', Floor(2.9), ' ', Floor(-2.1), ' ', Trunc(-2.9), ' ', Round(2.5), ' ', Round(3.5), ' ', Round(-2.5));
  WriteLn(Power(2, 10):0:0, ' ', Power(2.0, 0.5):0:6, ' ', IntPower(3, 4):0:0, ' ', Sqrt(2):0:6, ' ', Sqr(7));
  WriteLn(Log10(1000):0:3, ' ', Log2(8):0:3, ' ', LogN(5, 125):0:3, ' ', Ln(Exp(2)):0:3, ' ', LnXP1(0):0:3);
  WriteLn(Hypot(3, 4):0:3, ' ', ArcTan2(1, 1):0:6, ' ', Tan(Pi / 4):0:6, ' ', ArcSin(1):0:6, ' ', ArcCos(1):0:6);
  WriteLn(DegToRad(180):0:6, ' ', RadToDeg(Pi / 2):0:3, ' ', Cot(Pi / 4):0:6, ' ', Sinh(0):0:3, ' ', Cosh(0):0:3, ' ', Tanh(0):0:3);
  WriteLn(Sign(-3.5), ' ', Sign(0), ' ', Sign(2), ' ', IsZero(1E-20), ' ', IsZero(0.1), ' ', SameValue(0.1 + 0.2, 0.3));
  WriteLn(IsNan(NaN), ' ', IsInfinite(Infinity), ' ', IsInfinite(-Infinity), ' ', IsNan(1.0));
  WriteLn(Sum(Readings):0:3, ' ', Mean(Readings):0:4, ' ', MaxValue(Readings):0:1, ' ', MinValue(Readings):0:1);
  WriteLn(SumInt(Counts), ' ', MaxIntValue(Counts), ' ', MinIntValue(Counts));
  WriteLn(StdDev(Readings):0:6, ' ', Variance(Readings):0:6, ' ', PopnStdDev(Readings):0:6, ' ', PopnVariance(Readings):0:6);
  WriteLn(SumOfSquares(Readings):0:3, ' ', TotalVariance(Readings):0:6, ' ', Norm(Readings):0:6);
  MeanAndStdDev(Readings, average, deviation);
  WriteLn(average:0:4, ' ', deviation:0:6);
  WriteLn(RoundTo(1234.5678, 2):0:2, ' ', RoundTo(1234.5678, -2):0:2, ' ', SimpleRoundTo(1234.5678, -2):0:2);
  WriteLn(Frac(2.75):0:2, ' ', Int(-2.75):0:2, ' ', Abs(-4), ' ', Abs(-4.5):0:1, ' ', 17 mod 5, ' ', -17 mod 5, ' ', 17 div -5);
  WriteLn(FMod(7.5, 2):0:2, ' ', FMod(-7.5, 2):0:2);
end.
