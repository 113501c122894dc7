program MathStatistics;
{ Math: the statistics of a run's readings, angles of a rotary stage, splitting and
  scaling numbers, and what a loan for a test rig costs. }
uses SysUtils, Math;
const
  Readings: array[0..7] of Double = (2.5, 3.5, 1.0, 4.0, 2.0, 5.0, 3.0, 3.5);
  Steps: array[0..4] of Integer = (12, 7, 30, 7, 2);
var
  s, squares, m1, m2, m3, m4, skew, kurtosis: Extended;
  sinValue, cosValue, mantissa: Extended;  { Double on 64-bit Windows }
  exponent, quotient, remainder, i: Integer;
  wq, wr: Word;
  angle: Double;
  ok: Boolean;
begin
  SumsAndSquares(Readings, s, squares);
  WriteLn('sum ', s:0:2, ', squares ', squares:0:2, ', norm ', Norm(Readings):0:6);
  MomentSkewKurtosis(Readings, m1, m2, m3, m4, skew, kurtosis);
  WriteLn('moments ', m1:0:4, ' ', m2:0:6, ' ', m3:0:6, ' ', m4:0:6);
  WriteLn('skew ', skew:0:6, ', kurtosis ', kurtosis:0:6);
  WriteLn('total variance ', TotalVariance(Readings):0:6, ', sample ', Variance(Readings):0:6);

  { a rotary stage: degrees, grads and radians }
  for i := 0 to 3 do
  begin
    angle := -60 + i * 100;
    SinCos(DegToRad(angle), sinValue, cosValue);
    WriteLn(angle:6:1, ' deg = ', DegToGrad(angle):0:2, ' grad, normalized ', DegNormalize(angle):0:1,
      ', sin ', sinValue:0:4, ', cos ', cosValue:0:4);
  end;
  WriteLn(GradToDeg(100):0:1, ' ', GradToRad(200):0:6, ' ', CycleToRad(0.5):0:6, ' ', RadToCycle(Pi):0:3, ' ', RadToGrad(Pi):0:1);
  WriteLn(Sec(0):0:3, ' ', Secant(Pi / 3):0:6, ' ', Csc(Pi / 2):0:3, ' ', Cosecant(Pi / 6):0:6, ' ', Cotan(Pi / 4):0:6);
  WriteLn(ArcCosh(1):0:3, ' ', ArcSinh(0):0:3, ' ', ArcTanh(0.5):0:6, ' ', LnXP1(1E-10):0:12);

  { splitting numbers }
  Frexp(48.0, mantissa, exponent);
  WriteLn('48 = ', mantissa:0:3, ' * 2^', exponent, ', back: ', Ldexp(mantissa, exponent):0:1, ', ', Ldexp(1, -3):0:4);
  DivMod(100, 7, quotient, remainder);
  WriteLn('100 = 7 * ', quotient, ' + ', remainder);
  DivMod(-100, 7, quotient, remainder);
  WriteLn('-100 = 7 * ', quotient, ' + ', remainder);
  DivMod(3725, 60, wq, wr);
  WriteLn('3725 s = ', wq, ' min ', wr, ' s');
  WriteLn(Floor64(-2.5), ' ', Ceil64(2.5), ' ', Floor64(1E12 + 0.5), ' ', Ceil64(-1E12 - 0.5));
  WriteLn(FMod(10, 3):0:2, ' ', FMod(-10, 3):0:2, ' ', FMod(5.5, 1.5):0:2);
  WriteLn(SimpleRoundTo(1234.5678):0:2, ' ', SimpleRoundTo(1234.5678, 1):0:1, ' ', SimpleRoundTo(-2.71828, -3):0:3, ' ',
    RoundTo(987.654, 1):0:0, ' ', RoundTo(-2.71828, -3):0:3);

  { choosing and comparing }
  WriteLn(IfThen(True, 5), ' ', IfThen(False, 5), ' ', IfThen(False, 5, 7), ' ', IfThen(True, 2.5, 1.0):0:1, ' ',
    IfThen(False, Int64(5000000000), Int64(-1)));
  WriteLn(Sign(-7), ' ', Sign(Int64(0)), ' ', Sign(0.001), ' ', Sign(-0.001), ' ', NegativeValue, ' ', PositiveValue);
  WriteLn(CompareValue(3, 5), ' ', CompareValue(5, 5), ' ', CompareValue(Int64(7), Int64(5)), ' ', CompareValue(1.0, 1.05, 0.1), ' ',
    CompareValue(1.0, 1.05), ' ', LessThanValue, ' ', EqualsValue, ' ', GreaterThanValue);
  WriteLn(SameValue(1.0, 1.0 + 1E-13), ' ', SameValue(1.0, 1.1), ' ', SameValue(1.0, 1.1, 0.2), ' ', IsZero(1E-13), ' ', IsZero(0.01, 0.1));
// on Windows line 22 reads: TRUE FALSE TRUE TRUE TRUE
// because there Extended is Double, whose default tolerance (1E-12) takes 1E-13 as zero;
// Free Pascal's 80-bit Extended forms use 1E-16.
  WriteLn(InRange(10, 1, 10), ' ', InRange(Int64(11), 1, 10), ' ', EnsureRange(Int64(-5), 0, 100), ' ', EnsureRange(3.7, 0, 3):0:1);
  WriteLn(MinIntValue(Steps), ' ', MaxIntValue(Steps), ' ', SumInt(Steps), ' ', Mean(Readings):0:4, ' ', PopnStdDev(Readings):0:6);

  { random values stay within what was asked }
  ok := True;
  for i := 1 to 1000 do
  begin
    if not InRange(RandomRange(10, 20), 10, 19) then ok := False;
    if not InRange(RandomFrom(Steps), 2, 30) then ok := False;
    if not InRange(RandomFrom(Readings), 1.0, 5.0) then ok := False;
    if IsNan(RandG(10, 2)) then ok := False;
  end;
  WriteLn('random values in range: ', ok);

  { a loan of 10000 over 36 months at 0.5 % a month }
  WriteLn('payment ', Payment(0.005, 36, 10000, 0, ptEndOfPeriod):0:2, ', in advance ',
    Payment(0.005, 36, 10000, 0, ptStartOfPeriod):0:2);
  WriteLn('future value ', FutureValue(0.005, 36, -200, 0, ptEndOfPeriod):0:2, ', present value ',
    PresentValue(0.005, 36, -304.22, 0, ptEndOfPeriod):0:2);
  WriteLn('periods ', NumberOfPeriods(0.005, -304.22, 10000, 0, ptEndOfPeriod):0:3, ', rate ',
    InterestRate(36, -304.22, 10000, 0, ptEndOfPeriod):0:6);
  WriteLn('without interest ', Payment(0, 10, 1000, 0, ptEndOfPeriod):0:2, ' ', FutureValue(0, 10, -100, 0, ptEndOfPeriod):0:2);

  WriteLn(MaxDouble > 1E308, ' ', MinDouble > 0, ' ', MaxSingle > 3.4E38, ' ', MinSingle < 1E-44);
// on Windows line 30 reads: TRUE TRUE TRUE TRUE
// because there MinSingle and MinDouble are the smallest denormal values (1.4E-45,
// 4.9E-324); Free Pascal's are the smallest normal ones.
  try
    WriteLn(FMod(1, 0):0:2);
// on Windows line 31 reads: EZeroDivide: Floating point division by zero
// because there floating-point exceptions are enabled; Free Pascal returns NaN.
  except
    on E: EMathError do WriteLn(E.ClassName, ': ', E.Message);
  end;
  try
    WriteLn(LnXP1(-2):0:2);
  except
    on E: EMathError do WriteLn(E.ClassName, ': ', E.Message);
  end;
end.
