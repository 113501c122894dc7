// The Math unit's statistics over open arrays, its angle conversions and comparisons with
// a tolerance, EnsureRange on integers and floats alike, and the date steps' default of one.
const
  Readings: array[1..6] of Double = (2.5, 3.5, 1, 4, 6, 1);
var
  counts: array of Integer;
  one: array of Double;
  d: TDateTime;
begin
  writeLn(FloatToStr(Sum(Readings)) + ' ' + FloatToStr(Mean(Readings)) + ' ' + FloatToStr(SumOfSquares(Readings)));
  writeLn(FormatFloat('0.000000', StdDev(Readings)) + ' ' + FormatFloat('0.000000', Variance(Readings)) + ' ' +
    FormatFloat('0.000000', PopnStdDev(Readings)) + ' ' + FormatFloat('0.000000', PopnVariance(Readings)));
  writeLn(FloatToStr(MinValue(Readings)) + ' ' + FloatToStr(MaxValue(Readings)));
  SetLength(counts, 4);
  counts[0] := 7; counts[1] := -2; counts[2] := 40; counts[3] := 5;
  writeLn(IntToStr(SumInt(counts)) + ' ' + IntToStr(MinIntValue(counts)) + ' ' + IntToStr(MaxIntValue(counts)));
  SetLength(one, 1);
  one[0] := 3;
  writeLn(FloatToStr(StdDev(one)) + ' ' + FloatToStr(Variance(one)));
  writeLn(FloatToStr(DegToRad(180)) + ' ' + FloatToStr(RadToDeg(Pi / 2)) + ' ' + FloatToStr(GradToRad(200)) + ' ' +
    FloatToStr(RadToGrad(Pi)) + ' ' + FloatToStr(CycleToRad(0.5)) + ' ' + FloatToStr(RadToCycle(Pi)));
  writeLn(FormatFloat('0.000000', Cosh(1)) + ' ' + FormatFloat('0.000000', Sinh(1)) + ' ' + FormatFloat('0.000000', Tanh(1)) + ' ' +
    FormatFloat('0.000000', ArcSinh(1)) + ' ' + FormatFloat('0.000000', ArcCosh(2)) + ' ' + FormatFloat('0.000000', ArcTanh(0.5)) + ' ' +
    FormatFloat('0.000000', Cotan(1)));
  writeLn(BoolToStr(SameValue(0.1 + 0.2, 0.3), True) + ' ' + BoolToStr(SameValue(1, 1.1, 0.05), True) + ' ' +
    BoolToStr(IsZero(1E-20), True) + ' ' + BoolToStr(IsZero(0.01, 0.1), True) + ' ' + BoolToStr(IsZero(0.5), True));
  writeLn(IntToStr(CompareValue(1.0, 2.0)) + ' ' + IntToStr(CompareValue(2.0, 2.0)) + ' ' + IntToStr(CompareValue(3.5, 2.0)));
  writeLn(IntToStr(EnsureRange(12, 0, 10)) + ' ' + FloatToStr(EnsureRange(12.5, 0.0, 10.0)) + ' ' +
    FloatToStr(EnsureRange(-0.25, 0, 1)) + ' ' + FloatToStr(EnsureRange(0.5, 0, 1)));
  d := EncodeDateTime(2026, 1, 31, 23, 59, 59, 999);
  writeLn(FormatDateTime('dd.mm.yyyy hh:nn:ss.zzz', IncDay(d)) + ' ' + FormatDateTime('dd.mm.yyyy', IncMonth(d)) + ' ' +
    FormatDateTime('hh:nn:ss.zzz', IncHour(d)) + ' ' + FormatDateTime('hh:nn:ss.zzz', IncMinute(d)) + ' ' +
    FormatDateTime('hh:nn:ss.zzz', IncSecond(d)) + ' ' + FormatDateTime('hh:nn:ss.zzz', IncMilliSecond(d)));
end.
(* output
18 3 72.5
1.923538 3.700000 1.755942 3.083333
1 6
50 -2 40
0 0
3.14159265358979 90 3.14159265358979 200 3.14159265358979 0.5
1.543081 1.175201 0.761594 0.881374 1.316958 0.549306 0.642093
True False True True False
-1 0 1
10 10 0 0.5
01.02.2026 23:59:59.999 28.02.2026 00:59:59.999 00:00:59.999 00:00:00.999 00:00:00.000
*)
