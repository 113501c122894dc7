// A static array of any bounds passed to a var open array parameter: the callee indexes it
// from 0 and writes the caller's array in place; the array keeps its own bounds after.
type
  TReadings = array[1..4] of Integer;

procedure Fill(var a: array of Integer; first: Integer);
var
  i: Integer;
begin
  for i := 0 to High(a) do a[i] := first + i;
end;

procedure Reverse(var a: array of Integer);
var
  i, t: Integer;
begin
  for i := 0 to High(a) div 2 do
  begin
    t := a[i];
    a[i] := a[High(a) - i];
    a[High(a) - i] := t;
  end;
end;

procedure FillBoth(var a, b: array of Integer);
begin
  Fill(a, 100);
  Fill(b, 200);
end;

function Show(const a: array of Integer): string;
var
  v: Integer;
begin
  Result := '';
  for v in a do Result := Result + IntToStr(v) + ' ';
end;

var
  r, copyOfR: TReadings;
  codes: array[5..7] of Integer;
  i: Integer;
begin
  Fill(r, 10);
  copyOfR := r;
  Reverse(r);
  writeLn(Show(r) + '| ' + Show(copyOfR));
  writeLn(IntToStr(r[1]) + ' ' + IntToStr(r[4]) + ' ' + IntToStr(Low(r)) + ' ' + IntToStr(High(r)));
  FillBoth(codes, r);
  writeLn(Show(codes) + '| ' + Show(r) + '| ' + IntToStr(codes[5]));
  try
    Fill(r, r[5]);
  except
    on E: ERangeError do writeLn('range error at the call: ' + E.Message);
  end;
  for i := Low(r) to High(r) do r[i] := i;
  writeLn(Show(r));
end.
(* output
13 12 11 10 | 10 11 12 13 
13 10 1 4
100 101 102 | 200 201 202 203 | 100
range error at the call: Range check error: index 5 is outside 1..4
1 2 3 4 
*)
