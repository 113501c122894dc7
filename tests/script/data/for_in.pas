// for ... in over static and dynamic arrays, open array parameters, strings, sets and set
// constructors; Break, Continue and Exit inside; the collection taken once.
type
  TMode = (mIdle, mCharge, mDischarge, mPause);
  TModes = set of TMode;
  TPoint = record
    X, Y: Integer;
  end;

const
  Readings: array[1..4] of Double = (1.5, 2.25, -0.5, 4);
  Names: array[TMode] of string = ('idle', 'charge', 'discharge', 'pause');

function Total(const values: array of Integer): Integer;
var
  v: Integer;
begin
  Result := 0;
  for v in values do Result := Result + v;
end;

function FirstNegative(const values: array of Double): Double;
var
  v: Double;
begin
  Result := 0;
  for v in values do
    if v < 0 then Exit(v);
end;

var
  r, sum: Double;
  c: Char;
  m: TMode;
  active: TModes;
  counts: array of Integer;
  n, i: Integer;
  p: TPoint;
  points: array[0..2] of TPoint;
  line, digits: string;
begin
  sum := 0;
  for r in Readings do sum := sum + r;
  writeLn(FloatToStr(sum));
  writeLn(FloatToStr(FirstNegative(Readings)));

  digits := '';
  for c in 'a1b22c333' do
  begin
    if not (c in ['0'..'9']) then Continue;
    digits := digits + c;
    if Length(digits) = 5 then Break;
  end;
  writeLn(digits);

  active := [mPause, mIdle, mDischarge];
  line := '';
  for m in active do line := line + Names[m] + ' ';
  writeLn(line);
  line := '';
  for n in [7, 3, 200] do line := line + IntToStr(n) + ' ';
  writeLn(line);

  SetLength(counts, 3);
  for i := 0 to 2 do counts[i] := (i + 1) * 10;
  writeLn(IntToStr(Total(counts)) + ' ' + IntToStr(Total([1, 2, 3])));
  line := '';
  for n in counts do
  begin
    SetLength(counts, 1);  // the loop goes over the array as it was when it began
    line := line + IntToStr(n) + ' ';
  end;
  writeLn(line + IntToStr(Length(counts)));

  for i := 0 to 2 do
  begin
    points[i].X := i;
    points[i].Y := i * i;
  end;
  line := '';
  for p in points do line := line + '(' + IntToStr(p.X) + ',' + IntToStr(p.Y) + ')';
  writeLn(line);
  SetLength(counts, 0);
  n := 0;
  for i in counts do Inc(n);
  writeLn(IntToStr(n));
end.
(* output
7.25
-0.5
12233
idle discharge pause 
3 7 200 
60 6
10 20 30 1
(0,0)(1,1)(2,4)
0
*)
